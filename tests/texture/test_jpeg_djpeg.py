"""Complete JPEG files made by libjpeg's cjpeg, decoded by our library and by djpeg and
compared pixel for pixel: every row of a file that reaches its own end-of-image marker must
come out, whatever the coding (Huffman with default or optimised tables, arithmetic), the
number of scans or the width. Flat pictures code to a few bits, so the decoder meets the end
of the data long before the last rows; narrow and wide pictures move that point to the
extremes. Prints, for each file, the picture rows that differ from djpeg's.
"""
import io
import os
import shutil
import subprocess
import sys

from PIL import Image

import reference

# (name, (width, height), picture, cjpeg options)
CASES = [
    ("arithmetic-flat-grey-8192-wide", (8192, 512), "flat-grey", ["-arithmetic"]),
    ("arithmetic-flat-420-8192-wide", (8192, 256), "flat", ["-arithmetic"]),
    ("arithmetic-smooth-8192-wide", (8192, 128), "smooth", ["-arithmetic"]),
    ("arithmetic-flat-grey-8x4096", (8, 4096), "flat-grey", ["-arithmetic"]),
    ("arithmetic-smooth-16x4096", (16, 4096), "smooth", ["-arithmetic"]),
    ("optimised-flat-16x4096", (16, 4096), "flat", ["-optimize"]),
    ("optimised-flat-grey-8x8192", (8, 8192), "flat-grey", ["-optimize"]),
    ("default-tables-flat-8x4096", (8, 4096), "flat", []),
    ("default-tables-smooth-16x4096", (16, 4096), "smooth", []),
    ("arithmetic-progressive-smooth", (512, 512), "smooth", ["-arithmetic", "-progressive"]),
    ("arithmetic-progressive-flat-2048", (2048, 2048), "flat", ["-arithmetic", "-progressive"]),
    ("arithmetic-progressive-flat-grey-narrow", (8, 4096), "flat-grey", ["-arithmetic", "-progressive"]),
    ("arithmetic-sequential-3-scans-flat", (1024, 1024), "flat", ["-arithmetic", "-sample", "1x1", "-scans", "SEQUENTIAL"]),
    ("huffman-sequential-3-scans-narrow", (16, 4096), "flat", ["-optimize", "-scans", "SEQUENTIAL"]),
]

# One scan per component, each covering every coefficient: a sequential multi-scan file.
SEQUENTIAL_SCRIPT = "0;\n1;\n2;\n"


def picture(kind, size):
    """A source picture: one flat colour, or gradients in every channel."""
    width, height = size
    if kind == "flat-grey":
        return Image.new("L", size, 97)
    if kind == "flat":
        return Image.new("RGB", size, (40, 120, 200))
    across = Image.linear_gradient("L").rotate(90, expand=True).resize(size)
    down = Image.linear_gradient("L").resize(size)
    return Image.merge("RGB", (across, down, across.transpose(Image.Transpose.FLIP_LEFT_RIGHT)))


def djpeg_picture(path):
    result = subprocess.run(["djpeg", "-pnm", path], capture_output=True, check=True)
    with Image.open(io.BytesIO(result.stdout)) as image:
        image.load()
        return image.convert("RGB")


def differing_rows(ours, theirs):
    """Picture rows (top first) in which any byte differs."""
    width = ours.width * 3
    a = ours.tobytes()
    b = theirs.tobytes()
    return [y for y in range(ours.height) if a[y * width:(y + 1) * width] != b[y * width:(y + 1) * width]]


def main():
    for tool in ("cjpeg", "djpeg"):
        if shutil.which(tool) is None:
            print(f"skipped: {tool} is not installed (libjpeg-turbo-progs)")
            sys.exit(reference.SKIPPED)
    failures = reference.Failures()
    with reference.ScratchFolder() as scratch:
        script = scratch.write("sequential.txt", SEQUENTIAL_SCRIPT.encode())
        print(f"{'file':<42} {'size':>10} {'bytes':>7}  rows differing from djpeg")
        for name, size, kind, options in CASES:
            source = scratch.path(name + (".pgm" if kind.endswith("grey") else ".ppm"))
            path = scratch.path(name + ".jpg")
            picture(kind, size).save(source)
            options = [script if option == "SEQUENTIAL" else option for option in options]
            subprocess.run(["cjpeg", *options, "-outfile", path, source], check=True)
            theirs = djpeg_picture(path)
            ours = reference.decode_ours(path)
            if ours is None:
                failures.check(False, f"{name}: our tool refused it")
                print(f"{name:<42} {size[0]:>5}x{size[1]:<4} {os.path.getsize(path):>7}  refused")
                continue
            if ours.size != theirs.size:
                failures.check(False, f"{name}: ours {ours.size}, djpeg {theirs.size}")
                continue
            rows = differing_rows(ours.convert("RGB"), theirs)
            shown = f"{len(rows)} (picture rows {rows[0]}..{rows[-1]})" if rows else "0"
            print(f"{name:<42} {size[0]:>5}x{size[1]:<4} {os.path.getsize(path):>7}  {shown}")
            failures.check(not rows, f"{name}: {len(rows)} rows differ from djpeg's")
    failures.finish("JPEG files against djpeg")


if __name__ == "__main__":
    main()
