"""Drives the real build/glintvale on the test X server with real input events (xdotool)."""
import os
import shutil
import struct
import subprocess
import tempfile
import time

from PIL import Image

BUILD = os.environ.get("GLINTVALE_BUILD", "build")
SOURCE = os.environ.get("GLINTVALE_SOURCE", ".")
TEXTURE_MESSAGES = ("Cannot load \"", "No loader for ")
# The first line of every log the viewer writes.
LOG_HEADER = "Step         |     Message head     |     Text"


def xdotool(*arguments):
    return subprocess.run(["xdotool", *map(str, arguments)], check=True, capture_output=True,
                          text=True, timeout=30).stdout


def screen_size():
    out = subprocess.run(["xdpyinfo"], check=True, capture_output=True, text=True).stdout
    for line in out.splitlines():
        if "dimensions:" in line:
            width, height = line.split()[1].split("x")
            return int(width), int(height)
    raise AssertionError("xdpyinfo reports no screen dimensions")


def screenshot():
    """The whole screen as an RGB image. xwd is used because it stays fast while the viewer
    keeps both cores busy (ImageMagick's import then takes seconds)."""
    dump = subprocess.run(["xwd", "-root", "-silent"], check=True, capture_output=True, timeout=60).stdout
    header = struct.unpack(">25I", dump[:100])
    header_size, width, height = header[0], header[4], header[5]
    byte_order, bits_per_pixel, bytes_per_line, colour_entries = header[7], header[11], header[12], header[19]
    if bits_per_pixel != 32:
        raise AssertionError(f"xwd gave {bits_per_pixel} bits per pixel; the test server runs at depth 24")
    pixels = dump[header_size + 12 * colour_entries:]
    layout = "BGRX" if byte_order == 0 else "XRGB"
    return Image.frombytes("RGB", (width, height), pixels, "raw", layout, bytes_per_line)


class Viewer:
    """One run of the viewer in a scratch tree: <root>/run is its working directory, so its
    "../Log/Main.log" and "../Resources/Images" resolve inside <root>."""

    def __init__(self, with_log=True, with_resources=True):
        self.root = tempfile.mkdtemp(prefix="glintvale-e2e-")
        os.mkdir(os.path.join(self.root, "run"))
        if with_log:
            os.mkdir(os.path.join(self.root, "Log"))
        if with_resources:
            os.symlink(os.path.join(SOURCE, "Resources"), os.path.join(self.root, "Resources"))
        env = dict(os.environ)
        preload = os.environ.get("GLINTVALE_SANITIZER_PRELOAD", "")
        if preload:
            env["LD_PRELOAD"] = preload
        self.started = time.monotonic()
        self.process = subprocess.Popen([os.path.join(BUILD, "glintvale"), "ignored", "--arguments"],
                                        cwd=os.path.join(self.root, "run"), env=env,
                                        stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        self.window = self._wait_for_window()

    def _wait_for_window(self):
        deadline = time.monotonic() + 30
        while time.monotonic() < deadline:
            if self.process.poll() is not None:
                raise AssertionError(f"viewer ended early with {self.process.returncode}: {self.process.stderr.read()}")
            found = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(self.process.pid),
                                    "--name", "^Glintvale$"], capture_output=True, text=True)
            if found.returncode == 0 and found.stdout.split():
                window = found.stdout.split()[0]
                xdotool("windowfocus", "--sync", window)
                return window
            time.sleep(0.05)
        raise AssertionError("the viewer's window did not appear")

    def geometry(self):
        out = xdotool("getwindowgeometry", "--shell", self.window)
        values = dict(line.split("=") for line in out.split())
        return int(values["WIDTH"]), int(values["HEIGHT"])

    def wait_for_geometry(self, expected, seconds=10):
        """The window's size once it equals expected (it goes full screen asynchronously)."""
        deadline = time.monotonic() + seconds
        size = self.geometry()
        while size != expected and time.monotonic() < deadline:
            time.sleep(0.05)
            size = self.geometry()
        return size

    def key(self, *names, delay_ms=30):
        xdotool("key", "--delay", delay_ms, *names)

    def hold(self, name, seconds):
        xdotool("keydown", name)
        time.sleep(seconds)
        xdotool("keyup", name)

    def click(self, button, repeat=1):
        xdotool("click", "--repeat", repeat, "--delay", 30, button)

    def drag(self, points, button=1):
        xdotool("mousemove", "--sync", *points[0])
        xdotool("mousedown", button)
        for point in points[1:]:
            xdotool("mousemove", "--sync", *point)
            time.sleep(0.03)
        xdotool("mouseup", button)

    def screenshot(self):
        return screenshot()

    def alive(self):
        return self.process.poll() is None

    def log_path(self):
        return os.path.join(self.root, "Log", "Main.log")

    def log_lines(self):
        with open(self.log_path(), encoding="utf-8") as log:
            return log.read().splitlines()

    def wait_for_log(self, text, seconds=20):
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            if os.path.exists(self.log_path()) and any(text in line for line in self.log_lines()):
                return
            time.sleep(0.05)
        raise AssertionError(f"the log never showed {text!r}")

    def quit(self):
        """Presses Escape and returns (exit status, standard error)."""
        self.key("Escape")
        try:
            _, err = self.process.communicate(timeout=30)
        except subprocess.TimeoutExpired:
            self.process.kill()
            raise AssertionError("the viewer did not end after Escape")
        return self.process.returncode, err

    def close(self):
        if self.alive():
            self.process.kill()
        self.process.communicate()
        shutil.rmtree(self.root, ignore_errors=True)


def foreign_stderr_lines(err):
    """Lines of standard error that are not the texture library's own messages."""
    return [line for line in err.splitlines() if line and not line.startswith(TEXTURE_MESSAGES)]
