"""The demo scene in the real program under real input: it appears, the camera walks, and the
collision shapes stop it while the key is still held."""
import os
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(__file__))
from viewer import LOG_HEADER, Viewer, foreign_stderr_lines, xdotool  # noqa: E402

# Left-arrow presses (0.02 rad each) that turn the start view (-z) toward the origin (-x).
PRESSES_TO_FACE_THE_SPHERE = 78


def mean_colour(image, box):
    """Average (r, g, b) over box = (left, top, right, bottom) in fractions of the image."""
    width, height = image.size
    region = image.crop((int(box[0] * width), int(box[1] * height), int(box[2] * width), int(box[3] * height)))
    pixels = list(region.getdata())
    return tuple(sum(channel) / len(pixels) for channel in zip(*pixels))


def mean_luma(image, box):
    """Mean luma (ITU-R 601, 0 to 255) over box, as mean_colour takes it."""
    width, height = image.size
    region = image.crop((int(box[0] * width), int(box[1] * height), int(box[2] * width), int(box[3] * height)))
    values = list(region.convert("L").getdata())
    return sum(values) / len(values)


def difference(a, b):
    """Mean absolute difference of two screenshots, per channel value."""
    small_a, small_b = a.resize((160, 128)), b.resize((160, 128))
    values = [abs(x - y) for pa, pb in zip(small_a.getdata(), small_b.getdata()) for x, y in zip(pa, pb)]
    return sum(values) / len(values)


class HeldKey:
    """Holds a key down (the X server repeats it) for the duration of a with-block."""

    def __init__(self, name):
        self.name = name

    def __enter__(self):
        xdotool("keydown", self.name)
        return self

    def __exit__(self, *exc):
        xdotool("keyup", self.name)


def walk_until_stopped(test, viewer, settle_seconds, limit_seconds=15):
    """Holds Up until two screenshots half a second apart match; returns how much the picture
    changed since the key went down. Fails if it never stops within the limit."""
    start = viewer.screenshot()
    with HeldKey("Up"):
        time.sleep(settle_seconds)
        deadline = time.monotonic() + limit_seconds
        previous = viewer.screenshot()
        while True:
            time.sleep(0.5)
            current = viewer.screenshot()
            if difference(previous, current) < 0.5:
                break
            test.assertLess(time.monotonic(), deadline, "the camera never stopped")
            previous = current
        test.assertTrue(viewer.alive())
    return difference(start, current)


class SceneTest(unittest.TestCase):
    def setUp(self):
        self.viewer = Viewer()
        self.viewer.wait_for_log("txEngine.Init")
        time.sleep(1.0)  # the view sinks from 1.5 to 0.51 over the first frames

    def tearDown(self):
        self.viewer.close()

    def finish(self):
        status, err = self.viewer.quit()
        self.assertEqual(status, 0)
        self.assertEqual(foreign_stderr_lines(err), [])
        self.assertEqual(self.viewer.log_lines(), [
            LOG_HEADER,
            "+0000000000  - txEngine.Constructor :: Done",
            "+0000000000  - glewInit() :: Ok",
            "+0000000000  - txEngine.Init :: Done",
        ])

    def test_sky_ground_and_sphere_appear(self):
        start = self.viewer.screenshot()
        sky_r, sky_g, sky_b = mean_colour(start, (0.0, 0.0, 1.0, 0.2))
        self.assertGreater(sky_b, sky_r + 40, "no blue sky at the top")
        ground_r, _, ground_b = mean_colour(start, (0.0, 0.85, 1.0, 1.0))
        self.assertGreater(ground_r, ground_b, "no brown ground at the bottom")
        # The near ground reads as ground, not as a near-black band (19 with the old, dark image).
        self.assertGreaterEqual(mean_luma(start, (0.0, 0.75, 1.0, 1.0)), 35, "the near ground is too dark")

        self.viewer.key(*["Left"] * PRESSES_TO_FACE_THE_SPHERE, delay_ms=5)
        time.sleep(1.0)
        facing = self.viewer.screenshot()
        # Below the horizon, the sphere shows the sky's blue where the ground would be brown.
        sphere_r, _, sphere_b = mean_colour(facing, (0.45, 0.6, 0.55, 0.7))
        self.assertGreater(sphere_b, sphere_r + 30, "the small sphere is not in front of the camera")
        self.finish()

    def test_walking_into_the_sphere_stops_the_camera(self):
        self.viewer.key(*["Left"] * PRESSES_TO_FACE_THE_SPHERE, delay_ms=5)
        time.sleep(0.5)
        changed = walk_until_stopped(self, self.viewer, settle_seconds=2.0)
        self.assertGreater(changed, 2.0, "holding Up did not walk the camera")
        # Stopped in front of the sphere: it fills the lower middle, where the ground was brown.
        r, _, b = mean_colour(self.viewer.screenshot(), (0.2, 0.8, 0.8, 0.95))
        self.assertGreater(b, r + 30)
        self.finish()

    def test_walking_off_the_ground_box_stops_the_camera(self):
        changed = walk_until_stopped(self, self.viewer, settle_seconds=4.0)
        self.assertGreater(changed, 2.0, "holding Up did not walk the camera")
        self.finish()


if __name__ == "__main__":
    unittest.main(verbosity=2)
