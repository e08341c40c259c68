"""The PNG suite in ../shared/corpus/pngsuite: every valid image (primary/, 16bit/, unused/)
loads and matches Pillow's decode under our rules (8 bits per sample, palette as RGB,
transparency chunks ignored, grey with alpha as its alpha sample); every deliberately corrupt
image (corrupt/x*) is refused, with no sanitizer report in a sanitizer build.
"""
import os

import reference

VALID = ("primary", "16bit", "unused")


def files(suite, folder):
    path = os.path.join(suite, folder)
    return [os.path.join(path, name) for name in sorted(os.listdir(path)) if name.endswith(".png")]


def main():
    suite = reference.suite_or_skip("pngsuite", "PNG suite")
    failures = reference.Failures()
    valid = [path for folder in VALID for path in files(suite, folder)]
    corrupt = [path for path in files(suite, "corrupt") if os.path.basename(path).startswith("x")]
    for path in valid:
        expected = reference.png_under_our_rules(path)
        reference.compare(failures, os.path.relpath(path, suite), path, lambda _: expected, expected.mode,
                          reference_name="Pillow")
    for path in corrupt:
        failures.check(reference.decode_ours(path) is None, f"{os.path.relpath(path, suite)}: decoded")
    print(f"PNG suite: {len(valid)} valid images compared, {len(corrupt)} corrupt images")
    failures.finish("PNG suite")


if __name__ == "__main__":
    main()
