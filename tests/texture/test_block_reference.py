"""The hand-built BC4, BC5, BC6H and BC7 block sets (tests/texture/HandBuiltBlocks.cpp, written
by block_samples with our decoding) decoded by Pillow's BCn decoder, each set as one row of
blocks, compared texel for texel within 4 per stored channel (decoders round interpolated
values differently).

Pillow is not compared where it decodes differently from the format definitions and from
Mesa, which the OpenGL test compares with all of these sets:
- signed BC5: Pillow puts -1..1 on 63..191, not on 0..255 (it has no signed BC4 at all);
- signed BC6H in the modes with transformed end points (all but 3, 15 and 30): Pillow's
  differences from end point 0 come out wrong;
- the reserved BC7 mode: Pillow gives opaque black, the definition transparent black.
The counts of those differences are printed.
"""
import os
import subprocess

from PIL import Image

import reference

# family: (Pillow mode, decoder arguments, channels stored)
PILLOW = {
    "bc4": ("L", (4, "BC4"), 1),
    "bc5": ("RGB", (5, "BC5"), 2),
    "bc6h": ("RGB", (6, "BC6H"), 3),
    "bc6h-signed": ("RGB", (6, "BC6HS"), 3),
    "bc7": ("RGBA", (7, "BC7"), 4),
    "bc5-signed": ("RGB", (5, "BC5S"), 2),
}
NOT_COMPARED = {
    "bc5-signed-end-points", "bc7-reserved",
    *(f"bc6h-signed-mode{mode}" for mode in (0, 1, 2, 6, 10, 14, 18, 22, 26, 7, 11)),
}
TOLERANCE = 4


def pillow_texels(family, blocks):
    """Pillow's RGBA texels, block after block, 16 texels each in the block's row order."""
    mode, arguments, _ = PILLOW[family]
    count = len(blocks) // (8 if family.startswith("bc4") else 16)
    picture = Image.frombytes(mode, (4 * count, 4), blocks, "bcn", arguments).convert("RGBA").tobytes()
    texels = bytearray()
    for block in range(count):
        for row in range(4):
            start = (row * 4 * count + block * 4) * 4
            texels += picture[start:start + 16]
    return bytes(texels)


def largest_difference(ours, theirs, channels):
    return max(abs(ours[i + c] - theirs[i + c]) for i in range(0, len(ours), 4) for c in range(channels))


def main():
    samples = os.path.join(reference.BUILD, "tests", "texture", "block_samples")
    failures = reference.Failures()
    with reference.ScratchFolder() as scratch:
        subprocess.run([samples, scratch.name], check=True)
        with open(scratch.path("sets.txt")) as listing:
            sets = [line.split() for line in listing if line.strip()]
        texels = 0
        for name, family in sets:
            if family not in PILLOW:
                print(f"{name}: Pillow has no decoder for {family}")
                continue
            with open(scratch.path(name + ".blocks"), "rb") as blocks, open(scratch.path(name + ".rgba"), "rb") as ours:
                blocks, ours = blocks.read(), ours.read()
            theirs = pillow_texels(family, blocks)
            difference = largest_difference(ours, theirs, PILLOW[family][2])
            if name in NOT_COMPARED:
                print(f"{name}: not compared, Pillow differs by up to {difference}")
                continue
            failures.check(difference <= TOLERANCE, f"{name}: differs from Pillow by up to {difference}")
            print(f"{name}: {len(ours) // 4} texels, largest difference from Pillow {difference}")
            texels += len(ours) // 4
    print(f"compared {texels} hand-built texels with Pillow")
    failures.finish("block decoders against Pillow")


if __name__ == "__main__":
    main()
