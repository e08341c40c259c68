"""PNG files of every colour type and bit depth, interlaced and not, in odd sizes and with
every row filter, decoded by our library and by Pillow and compared exactly under our rules:
samples reduced to 8 bits, palette images as RGB. Where our rules differ from Pillow the case
says so in its name: "transparency-ignored" files carry a tRNS chunk that our textures do not
apply, and "grey-alpha-as-alpha" files give a 1-component texture holding the alpha sample.
"""
import random

import reference
from image_files import png

DEPTHS = {0: (1, 2, 4, 8, 16), 2: (8, 16), 3: (1, 2, 4, 8), 4: (8, 16), 6: (8, 16)}
TYPE_NAMES = {0: "grey", 2: "rgb", 3: "palette", 4: "grey-alpha-as-alpha", 6: "rgba"}
SIZES = [(13, 9), (1, 1), (35, 6)]


def random_image(rng, width, height, color_type, depth):
    """Pixels as sample tuples, and a palette (all 2^depth entries, or fewer to leave some
    indices unused) for palette images."""
    palette = None
    limit = 1 << depth
    if color_type == 3:
        palette = [tuple(rng.randrange(256) for _ in range(3)) for _ in range(min(256, limit))]
        limit = len(palette)
    channels = png.CHANNELS[color_type]
    pixels = [[tuple(rng.randrange(limit) for _ in range(channels)) for _ in range(width)] for _ in range(height)]
    return pixels, palette


def transparency_for(color_type, depth, rng):
    if color_type == 3:
        return bytes(rng.randrange(256) for _ in range(5))
    key = [rng.randrange(1 << depth) for _ in range(png.CHANNELS[color_type])]
    return b"".join(value.to_bytes(2, "big") for value in key)


def cases():
    rng = random.Random(2024)
    for color_type, depths in DEPTHS.items():
        for depth in depths:
            for interlaced in (False, True):
                for width, height in SIZES:
                    name = f"{TYPE_NAMES[color_type]}-{depth}bit-{width}x{height}"
                    name += "-interlaced" if interlaced else ""
                    pixels, palette = random_image(rng, width, height, color_type, depth)
                    yield name, (width, height, color_type, depth, pixels, palette, None, interlaced)
            if color_type in (0, 2, 3):
                pixels, palette = random_image(rng, 11, 7, color_type, depth)
                transparency = transparency_for(color_type, depth, rng)
                name = f"{TYPE_NAMES[color_type]}-{depth}bit-transparency-ignored"
                yield name, (11, 7, color_type, depth, pixels, palette, transparency, depth == 8)


def main():
    failures = reference.Failures()
    count = 0
    with reference.ScratchFolder() as scratch:
        for name, arguments in cases():
            count += 1
            path = scratch.write(name + ".png", png.encode(*arguments))
            expected = reference.png_under_our_rules(path)
            reference.compare(failures, name, path, lambda _: expected, expected.mode, reference_name="Pillow")
    print(f"compared {count} PNG files with Pillow")
    failures.finish("PNG reference")


if __name__ == "__main__":
    main()
