"""Decoding through our texture library (the glintvale-texture tool) next to a reference
decoder (Pillow or ImageMagick), and the comparison every reference test makes of the two."""
import os
import subprocess
import sys
import tempfile
import warnings

from PIL import Image

from image_files import png

BUILD = os.environ.get("GLINTVALE_BUILD", "build")
SOURCE = os.environ.get("GLINTVALE_SOURCE", ".")
TOOL = os.path.join(BUILD, "glintvale-texture")
CORPUS = os.path.join(SOURCE, "..", "shared", "corpus")

# Exit status that tells CTest a test was skipped (SKIP_RETURN_CODE).
SKIPPED = 77

# Sanitizer builds report with these; such a report (exit status 1, as a refusal has) must
# fail the test rather than pass for a refused file.
SANITIZER_MARKS = ("AddressSanitizer", "LeakSanitizer", "UndefinedBehaviorSanitizer", "runtime error:")


def sanitizer_report(stderr):
    return any(mark in stderr for mark in SANITIZER_MARKS)


def check_no_sanitizer_report(stderr, path):
    if sanitizer_report(stderr):
        raise AssertionError(f"sanitizer report while decoding {path}:\n{stderr}")


def run_tool(*args):
    """Runs glintvale-texture with the given arguments; the completed process, output as text."""
    return subprocess.run([TOOL, *args], capture_output=True, text=True)


def open_picture(path):
    """A file's picture as a Pillow image that no longer needs the file."""
    with Image.open(path) as image:
        image.load()
        return image.copy()


def decode_ours(path):
    """The picture our library decodes, upright, as a Pillow image; None if it refuses."""
    with tempfile.TemporaryDirectory() as scratch:
        out = os.path.join(scratch, "out.png")
        result = run_tool("convert", path, out)
        check_no_sanitizer_report(result.stderr, path)
        if result.returncode != 0:
            return None
        return open_picture(out)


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
        return open_picture(out)


def decode_with_imagemagick_as_png32(path, mode, scratch, *options):
    """ImageMagick's picture of a file, converted with the options and written as 8-bit RGBA
    into the folder scratch, then to mode; a refusal raises."""
    out = os.path.join(scratch, "imagemagick.png")
    subprocess.run(["convert", path, *options, "PNG32:" + out], check=True)
    with Image.open(out) as image:
        return image.convert(mode)


def png_under_our_rules(path):
    """Pillow's decode of a PNG file reduced to what our loader keeps: 8 bits per sample
    (16-bit samples by their high byte), palette colours as RGB, transparency chunks ignored,
    and only the alpha sample of grey with alpha."""
    with open(path, "rb") as file:
        colour_type = png.read_ihdr(file.read(png.IHDR_OFFSET + png.IHDR.size))["colour_type"]
    # Pillow warns that palette transparency could become alpha; we drop it on purpose.
    warnings.simplefilter("ignore", UserWarning)
    with Image.open(path) as image:
        image.load()
        if colour_type == 0 and image.mode in ("I", "I;16", "I;16B"):
            return Image.frombytes("L", image.size, bytes(v >> 8 for v in image.getdata()))
        if colour_type == 0:
            return image.convert("L")
        if colour_type == 4:
            return image.getchannel("A")
        if colour_type == 6:
            return image.convert("RGBA")
        return image.convert("RGB")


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


def check_match(failures, name, ours, theirs, tolerance=0, reference_name="the reference", our_rule=None,
                ours_as=None):
    """One check: our picture is the reference's within tolerance per channel. our_rule says
    where our rules differ from the reference's and how the comparison allows for it;
    ours_as is the mode ours is compared in where the reference keeps fewer channels.
    Returns the difference, or None when the pictures could not be compared."""
    if our_rule:
        name = f"{name} ({our_rule})"
    if theirs is None:
        failures.check(False, f"{name}: {reference_name} cannot read it")
        return None
    try:
        difference = max_difference(ours.convert(ours_as) if ours_as else ours, theirs)
    except AssertionError as error:
        failures.check(False, f"{name}: {error}")
        return None
    failures.check(difference <= tolerance, f"{name}: differs from {reference_name} by up to {difference}")
    return difference


def compare(failures, name, path, reference_picture, mode=None, **match):
    """Decodes path with our tool and checks it against reference_picture(our picture's
    mode), the reference's picture or None if the reference refuses the file. A refusal of
    ours fails the case; mode, when given, is checked on its own. match: as check_match.
    Returns (our picture or None, the difference or None)."""
    ours = decode_ours(path)
    if ours is None:
        failures.check(False, f"{name}: our tool refused it")
        return None, None
    if mode is not None:
        failures.check(ours.mode == mode, f"{name}: {ours.mode}, expected {mode}")
    return ours, check_match(failures, name, ours, reference_picture(ours.mode), **match)


def suite_or_skip(name, title):
    """The folder of a public test suite under the shared corpus; exits as skipped without it."""
    folder = os.path.join(CORPUS, name)
    if not os.path.isdir(folder):
        print(f"skipped: the {title} is not at {folder}")
        sys.exit(SKIPPED)
    return folder


class ScratchFolder(tempfile.TemporaryDirectory):
    """A temporary folder for the files a test writes, removed when the test ends."""

    def __enter__(self):
        return self

    def path(self, name):
        return os.path.join(self.name, name)

    def write(self, name, data):
        """Writes data to a file of that name in the folder; returns its path."""
        path = self.path(name)
        with open(path, "wb") as out:
            out.write(data)
        return path
