"""Decoding through our texture library (the glintvale-texture tool) next to a reference
decoder (Pillow), for the loaders' comparison tests."""
import os
import subprocess
import sys
import tempfile

from PIL import Image

BUILD = os.environ.get("GLINTVALE_BUILD", "build")
SOURCE = os.environ.get("GLINTVALE_SOURCE", ".")
TOOL = os.path.join(BUILD, "glintvale-texture")


# Sanitizer builds report with these; such a report (exit status 1, as a refusal has) must
# fail the test rather than pass for a refused file.
SANITIZER_REPORTS = ("ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:")


def check_no_sanitizer_report(stderr, path):
    for report in SANITIZER_REPORTS:
        if report in stderr:
            raise AssertionError(f"sanitizer report while decoding {path}:\n{stderr}")


def decode_ours(path):
    """The picture our library decodes, upright, as a Pillow image; None if it refuses."""
    with tempfile.TemporaryDirectory() as scratch:
        out = os.path.join(scratch, "out.png")
        result = subprocess.run([TOOL, "convert", path, out], capture_output=True, text=True)
        check_no_sanitizer_report(result.stderr, path)
        if result.returncode != 0:
            return None
        with Image.open(out) as image:
            image.load()
            return image.copy()


def max_difference(ours, reference):
    """Largest difference of any channel of any pixel; the images must match in size and mode."""
    if ours.size != reference.size or ours.mode != reference.mode:
        raise AssertionError(f"ours {ours.size} {ours.mode}, reference {reference.size} {reference.mode}")
    worst = 0
    for a, b in zip(ours.tobytes(), reference.tobytes()):
        worst = max(worst, abs(a - b))
    return worst


class Failures:
    """Collects failures so one run reports every mismatching file."""

    def __init__(self):
        self.messages = []
        self.checked = 0

    def check(self, condition, message):
        self.checked += 1
        if not condition:
            self.messages.append(message)

    def finish(self, what):
        for message in self.messages:
            print("FAIL:", message)
        print(f"{what}: {self.checked - len(self.messages)} of {self.checked} checks passed")
        sys.exit(1 if self.messages else 0)


def run_tool(*args):
    """Runs glintvale-texture with the given arguments; the completed process, output as text."""
    return subprocess.run([TOOL, *args], capture_output=True, text=True)


def decode_with_pillow(path, mode):
    """Pillow's picture of a file, converted to mode."""
    with Image.open(path) as image:
        image.load()
        return image.convert(mode)


def decode_with_imagemagick(path):
    """ImageMagick's picture of a file as a Pillow image, or None if it refuses the file."""
    with tempfile.TemporaryDirectory() as scratch:
        out = os.path.join(scratch, "out.png")
        result = subprocess.run(["convert", path, "-depth", "8", out], capture_output=True)
        if result.returncode != 0 or not os.path.exists(out):
            return None
        with Image.open(out) as image:
            image.load()
            return image.copy()


def decode_with_imagemagick_as_png32(path, mode, scratch, *options):
    """ImageMagick's picture of a file, converted with the options and written as 8-bit RGBA
    into the folder scratch, then to mode; a refusal raises."""
    out = os.path.join(scratch, "imagemagick.png")
    subprocess.run(["convert", path, *options, "PNG32:" + out], check=True)
    with Image.open(out) as image:
        return image.convert(mode)


class ScratchFolder(tempfile.TemporaryDirectory):
    """A temporary folder for the files a test writes, removed when the test ends."""

    def __enter__(self):
        return self

    def write(self, name, data):
        """Writes data to a file of that name in the folder; returns its path."""
        path = os.path.join(self.name, name)
        with open(path, "wb") as out:
            out.write(data)
        return path
