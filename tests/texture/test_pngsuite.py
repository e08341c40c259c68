"""The PNG suite in ../shared/corpus/pngsuite: every valid image (primary/, 16bit/, unused/)
loads and matches Pillow's decode under our rules (8 bits per sample, palette as RGB,
transparency chunks ignored, grey with alpha as its alpha sample); every deliberately corrupt
image (corrupt/x*) is refused, with no sanitizer report in a sanitizer build.
"""
import os
import sys

import reference
from png_images import expected_under_our_rules

SUITE = os.path.join(reference.SOURCE, "..", "shared", "corpus", "pngsuite")
VALID = ("primary", "16bit", "unused")
SKIPPED = 77


def files(folder):
    path = os.path.join(SUITE, folder)
    return [os.path.join(path, name) for name in sorted(os.listdir(path)) if name.endswith(".png")]


def main():
    if not os.path.isdir(SUITE):
        print(f"skipped: the PNG suite is not at {SUITE}")
        sys.exit(SKIPPED)
    failures = reference.Failures()
    valid = [path for folder in VALID for path in files(folder)]
    corrupt = [path for path in files("corrupt") if os.path.basename(path).startswith("x")]
    for path in valid:
        name = os.path.relpath(path, SUITE)
        ours = reference.decode_ours(path)
        failures.check(ours is not None, f"{name}: refused")
        if ours is None:
            continue
        try:
            difference = reference.max_difference(ours, expected_under_our_rules(path))
        except AssertionError as error:
            failures.check(False, f"{name}: {error}")
            continue
        failures.check(difference == 0, f"{name}: differs from Pillow by up to {difference}")
    for path in corrupt:
        failures.check(reference.decode_ours(path) is None, f"{os.path.relpath(path, SUITE)}: decoded")
    print(f"PNG suite: {len(valid)} valid images compared, {len(corrupt)} corrupt images")
    failures.finish("PNG suite")


if __name__ == "__main__":
    main()
