"""glintvale-texture: its usage text and exit statuses, the info lines, and convert writing
the decoded picture upright as PNG."""
import os
import re
import sys

from PIL import Image

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import bmp_writer as bmp  # noqa: E402
import reference  # noqa: E402

failures = reference.Failures()
scratch = reference.ScratchFolder()


# File rows bottom-up: the first file row is the bottom of the picture.
RGB_ROWS = [[(1, 2, 3), (4, 5, 6)], [(7, 8, 9), (10, 11, 12)], [(13, 14, 15), (16, 17, 18)]]
RGBA_ROWS = [[(1, 2, 3, 4), (5, 6, 7, 8)], [(9, 10, 11, 12), (13, 14, 15, 16)]]
rgb = scratch.write("rgb.bmp", bmp.bitmap(2, 3, 24, bmp.uncompressed(RGB_ROWS, 24)))
rgba = scratch.write("rgba.bmp", bmp.bitmap(2, 2, 32, bmp.uncompressed(RGBA_ROWS, 32)))
corrupt = scratch.write("corrupt.bmp", b"BM" + bytes(20))
empty = scratch.write("empty.bmp", b"")


def check_usage():
    for args in ([], ["info"], ["convert", rgb], ["convert", rgb, "a.png", "b.png"], ["show", rgb]):
        result = reference.run_tool(*args)
        failures.check(result.returncode == 2, f"{args}: exit status {result.returncode}, expected 2")
        failures.check(result.stderr.startswith("usage: glintvale-texture info FILE...\n"
                                                "       glintvale-texture convert IN OUT.png\n"),
                       f"{args}: no usage text on standard error: {result.stderr!r}")
        failures.check(result.stdout == "", f"{args}: wrote to standard output")


def check_info():
    result = reference.run_tool("info", rgb, rgba)
    failures.check(result.returncode == 0, f"info on good files: exit status {result.returncode}")
    failures.check(result.stdout == f"{rgb}: 2x3, 3 components\n{rgba}: 2x2, 4 components\n",
                   f"info lines: {result.stdout!r}")

    result = reference.run_tool("info", corrupt, rgb, empty)
    failures.check(result.returncode == 1, f"info with failures: exit status {result.returncode}")
    lines = result.stdout.splitlines()
    failures.check(len(lines) == 3, f"one line per file: {lines}")
    failures.check(lines == [f"{corrupt}: cannot be loaded: the BMP info header is 0 bytes and only 40-byte headers are read",
                             f"{rgb}: 2x3, 3 components", f"{empty}: cannot be loaded: the file is empty"],
                   f"lines in file order, each failure with its reason: {lines}")
    failures.check(f"No loader for {corrupt} !!!\n" in result.stderr and f'Cannot load "{empty}"\n' in result.stderr,
                   f"the library's reasons on standard error: {result.stderr!r}")


def converted(source, name):
    out = os.path.join(scratch.name, name)
    result = reference.run_tool("convert", source, out)
    failures.check(result.returncode == 0, f"convert {source}: exit status {result.returncode} {result.stderr}")
    if result.returncode != 0:
        return None
    with Image.open(out) as image:
        image.load()
        return image.copy()


def check_convert():
    image = converted(rgb, "rgb.png")
    if image is not None:
        failures.check(image.mode == "RGB" and image.size == (2, 3), f"rgb.png is {image.mode} {image.size}")
        upright = [pixel for row in reversed(RGB_ROWS) for pixel in row]
        failures.check(list(image.getdata()) == upright, f"rgb.png is not upright: {list(image.getdata())}")
    image = converted(rgba, "rgba.png")
    if image is not None:
        failures.check(image.mode == "RGBA", f"rgba.png is {image.mode}")
        upright = [pixel for row in reversed(RGBA_ROWS) for pixel in row]
        failures.check(list(image.getdata()) == upright, f"rgba.png is not upright: {list(image.getdata())}")

    for source, what, reason in ((corrupt, "a corrupt file", "the BMP info header is 0 bytes"),
                                 (empty, "an empty file", "the file is empty"),
                                 (os.path.join(scratch.name, "missing.bmp"), "a missing file",
                                  "cannot open the file: No such file or directory")):
        result = reference.run_tool("convert", source, os.path.join(scratch.name, "never.png"))
        failures.check(result.returncode == 1, f"convert of {what}: exit status {result.returncode}")
        failures.check(f"glintvale-texture: {source} cannot be loaded: {reason}" in result.stderr,
                       f"convert of {what} says why: {result.stderr!r}")
        failures.check(not os.path.exists(os.path.join(scratch.name, "never.png")), f"convert of {what} wrote a PNG")

    result = reference.run_tool("convert", rgb, os.path.join(scratch.name, "no-such-folder", "out.png"))
    failures.check(result.returncode == 1, f"convert to an unwritable path: exit status {result.returncode}")
    failures.check("cannot write" in result.stderr, f"convert to an unwritable path says why: {result.stderr!r}")


check_usage()
check_info()
check_convert()
failures.finish("glintvale-texture")
