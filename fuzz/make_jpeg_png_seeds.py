"""Writes the seed corpora of the JPEG and PNG fuzzers (fuzz/corpus/jpeg, fuzz/corpus/png):
small files of each kind the loaders read. Run from the repository root with the system
Python (Pillow); pass a build directory to add JPEGs with restart markers from its writer.
"""
import os
import random
import subprocess
import sys
import tempfile

from PIL import Image

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "tests", "texture"))
from png_images import CHANNELS, write_png  # noqa: E402

JPEG_DIR = os.path.join("fuzz", "corpus", "jpeg")
PNG_DIR = os.path.join("fuzz", "corpus", "png")


def noise(mode, size, seed):
    rng = random.Random(seed)
    return Image.frombytes(mode, size, bytes(rng.randrange(256) for _ in range(size[0] * size[1] * len(mode))))


def jpeg_seeds(build):
    kinds = {
        "baseline-444": ("RGB", (16, 8), {"subsampling": 0}),
        "baseline-420": ("RGB", (17, 9), {"subsampling": 2}),
        "grey": ("L", (8, 8), {}),
        "progressive": ("RGB", (16, 16), {"progressive": True}),
        "cmyk": ("CMYK", (8, 8), {}),
    }
    for seed, (name, (mode, size, options)) in enumerate(kinds.items()):
        noise(mode, size, seed).save(os.path.join(JPEG_DIR, name + ".jpg"), "JPEG", quality=50, **options)
    writer = os.path.join(build, "tests", "texture", "write-restart-jpeg") if build else None
    if writer and os.path.exists(writer):
        with tempfile.TemporaryDirectory() as scratch:
            source = os.path.join(scratch, "in.ppm")
            noise("RGB", (24, 16), 9).save(source)
            subprocess.run([writer, source, os.path.join(JPEG_DIR, "restart.jpg"), "1"], check=True)


def png_seeds():
    rng = random.Random(5)
    kinds = [(0, 1, False), (0, 4, True), (0, 16, False), (2, 8, True), (2, 16, False), (3, 2, False),
             (3, 8, True), (4, 8, False), (4, 16, True), (6, 8, False), (6, 16, True)]
    for color_type, depth, interlaced in kinds:
        width, height = 7, 5
        limit = 4 if color_type == 3 else 1 << depth
        palette = [tuple(rng.randrange(256) for _ in range(3)) for _ in range(4)] if color_type == 3 else None
        pixels = [[tuple(rng.randrange(limit) for _ in range(CHANNELS[color_type])) for _ in range(width)]
                  for _ in range(height)]
        transparency = b"\x00\x80" if color_type == 3 else None
        name = f"type{color_type}-{depth}bit" + ("-interlaced" if interlaced else "") + ".png"
        write_png(os.path.join(PNG_DIR, name), width, height, color_type, depth, pixels, palette, transparency,
                  interlaced)


def main():
    os.makedirs(JPEG_DIR, exist_ok=True)
    os.makedirs(PNG_DIR, exist_ok=True)
    jpeg_seeds(sys.argv[1] if len(sys.argv) > 1 else None)
    png_seeds()


if __name__ == "__main__":
    main()
