"""The real program under the test X server: start-up, log, input, Escape."""
import os
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(__file__))
from viewer import LOG_HEADER, Viewer, foreign_stderr_lines, screen_size  # noqa: E402


class ProgramTest(unittest.TestCase):
    def test_starts_full_screen_takes_real_input_and_ends_on_escape(self):
        viewer = Viewer()
        try:
            viewer.wait_for_log("txEngine.Init")
            self.assertEqual(viewer.wait_for_geometry(screen_size()), screen_size())
            self.assertEqual(viewer.log_lines(), [
                LOG_HEADER,
                "+0000000000  - txEngine.Constructor :: Done",
                "+0000000000  - glewInit() :: Ok",
                "+0000000000  - txEngine.Init :: Done",
            ])

            viewer.key("Up", "Up", "Left", "Right", "Down", "Return", "a", "F1")
            viewer.click(4, repeat=3)  # wheel up
            viewer.click(5, repeat=2)  # wheel down
            width, height = screen_size()
            viewer.drag([(width // 2, height // 2), (width // 2 + 40, height // 2),
                         (width - 2, height // 2), (width // 2, 3)])
            time.sleep(0.3)
            self.assertTrue(viewer.alive(), "the viewer ended before Escape")

            status, err = viewer.quit()
            self.assertEqual(status, 0)
            self.assertEqual(foreign_stderr_lines(err), [])
            self.assertFalse(any("glError" in line for line in viewer.log_lines()))
        finally:
            viewer.close()

    def test_runs_and_quits_cleanly_without_a_log_directory(self):
        viewer = Viewer(with_log=False)
        try:
            time.sleep(1.0)
            self.assertTrue(viewer.alive())
            status, err = viewer.quit()
            self.assertEqual(status, 0)
            self.assertEqual(foreign_stderr_lines(err), [])
            self.assertFalse(os.path.exists(os.path.join(viewer.root, "Log")))
        finally:
            viewer.close()


if __name__ == "__main__":
    unittest.main(verbosity=2)
