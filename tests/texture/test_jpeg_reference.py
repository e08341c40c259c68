"""JPEG files of every kind the loader reads (colour at each chroma subsampling, greyscale,
progressive, optimised Huffman tables, restart markers, odd sizes), decoded by our library and
by Pillow and compared exactly: both sit on the same libjpeg-turbo with its default settings.
Greyscale files become RGB textures with three equal channels, so Pillow's picture is
converted to RGB. Pillow cannot write restart markers, so those files come from our small
libjpeg writer.

Four-channel files (Adobe CMYK, CMYK without the Adobe marker, YCCK) are compared with
Pillow's convert("RGB"), with no tolerance: libjpeg-turbo turns YCCK into CMYK for both
decoders, and our conversion takes the same integer steps as Pillow's. Pillow writes Adobe
CMYK itself; the others come from our raw-sample writer.
"""
import os
import random
import subprocess

from PIL import Image

import reference

WRITER = os.path.join(reference.BUILD, "tests", "texture", "write-restart-jpeg")
RAW_WRITER = os.path.join(reference.BUILD, "tests", "texture", "write-raw-jpeg")


def picture(mode, size, seed):
    """Smooth gradients with blocks of noise: both DCT extremes in one small picture."""
    rng = random.Random(seed)
    width, height = size
    channels = len(mode)
    data = bytearray()
    for y in range(height):
        for x in range(width):
            noisy = (x // 8 + y // 8) % 3 == 0
            for c in range(channels):
                value = rng.randrange(256) if noisy else (x * 5 + y * 3 + c * 70) % 256
                data.append(value)
    return Image.frombytes(mode, size, bytes(data))


# (name, mode, size, Pillow save options)
PILLOW_FILES = [
    ("colour-444", "RGB", (40, 24), {"subsampling": 0, "quality": 90}),
    ("colour-422", "RGB", (41, 23), {"subsampling": 1, "quality": 85}),
    ("colour-420", "RGB", (45, 29), {"subsampling": 2, "quality": 75}),
    ("colour-420-odd-tall", "RGB", (3, 61), {"subsampling": 2}),
    ("colour-one-pixel", "RGB", (1, 1), {}),
    ("colour-optimised-tables", "RGB", (64, 48), {"optimize": True}),
    ("colour-quality-100", "RGB", (33, 17), {"quality": 100, "subsampling": 0}),
    ("grey", "L", (37, 21), {"quality": 90}),
    ("grey-wide", "L", (97, 5), {"quality": 60}),
    ("progressive-colour-420", "RGB", (48, 40), {"progressive": True}),
    ("progressive-colour-444", "RGB", (35, 19), {"progressive": True, "subsampling": 0}),
    ("progressive-grey", "L", (29, 31), {"progressive": True}),
]

# (name, size, write-raw-jpeg options); an empty option list is Pillow's own CMYK writer.
FOUR_CHANNEL_FILES = [
    ("adobe-cmyk-pillow", (37, 21), None),
    ("adobe-cmyk", (40, 24), []),
    ("cmyk-without-adobe-marker", (33, 17), ["no-adobe-marker"]),
    ("ycck", (45, 29), ["ycck"]),
    ("ycck-progressive-arithmetic", (31, 40), ["ycck", "progressive", "arithmetic"]),
]

# (name, mode, size, restart interval in MCUs, progressive)
RESTART_FILES = [
    ("restart-every-mcu-colour", "RGB", (50, 34), 1, False),
    ("restart-every-3-mcus-grey", "L", (43, 27), 3, False),
    ("restart-progressive-colour", "RGB", (40, 40), 2, True),
]


def compare(failures, name, path, mode):
    our_rule = "greyscale as RGB with three equal channels" if mode == "L" else None
    reference.compare(failures, name, path, lambda _: reference.decode_with_pillow(path, "RGB"), "RGB",
                      reference_name="Pillow", our_rule=our_rule)


def main():
    failures = reference.Failures()
    with reference.ScratchFolder() as scratch:
        for seed, (name, mode, size, options) in enumerate(PILLOW_FILES):
            path = scratch.path(name + ".jpg")
            picture(mode, size, seed).save(path, "JPEG", **options)
            compare(failures, name, path, mode)

        for seed, (name, mode, size, interval, progressive) in enumerate(RESTART_FILES):
            source = scratch.path(name + (".ppm" if mode == "RGB" else ".pgm"))
            path = scratch.path(name + ".jpg")
            picture(mode, size, 100 + seed).save(source)
            command = [WRITER, source, path, str(interval)] + (["progressive"] if progressive else [])
            subprocess.run(command, check=True)
            with open(path, "rb") as file:
                data = file.read()
            failures.check(b"\xff\xdd" in data and b"\xff\xd0" in data, f"{name}: no restart markers written")
            compare(failures, name, path, mode)

        for seed, (name, size, options) in enumerate(FOUR_CHANNEL_FILES):
            path = scratch.path(name + ".jpg")
            cmyk = picture("CMYK", size, 200 + seed)
            if options is None:
                cmyk.save(path, "JPEG", quality=90)
            else:
                raw = scratch.write(name + ".cmyk", cmyk.tobytes())
                subprocess.run([RAW_WRITER, str(size[0]), str(size[1]), "4", raw, path, *options], check=True)
            options = options or []
            with Image.open(path) as image:
                failures.check(image.mode == "CMYK", f"{name}: Pillow reads {image.mode}, not CMYK")
                marker = "no-adobe-marker" not in options
                failures.check(("adobe" in image.info) == marker, f"{name}: Adobe marker expected: {marker}")
                transform = image.info.get("adobe_transform", 0)
                failures.check(transform == (2 if "ycck" in options else 0), f"{name}: Adobe transform {transform}")
            compare(failures, name, path, "CMYK")

    print(f"compared {len(PILLOW_FILES) + len(RESTART_FILES) + len(FOUR_CHANNEL_FILES)} JPEG files with Pillow")
    failures.finish("JPEG reference")


if __name__ == "__main__":
    main()
