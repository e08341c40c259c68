"""Every DDS file the tests make, converted by glintvale-texture and decoded by a reference
decoder, compared pixel for pixel: the uncompressed layouts of our own table, the S3TC
formats at odd sizes, each also with a mipmap chain after the top level, every block family
under its legacy FourCC and the DX10 header (random blocks, so every mode and partition of
BC6H and BC7 turns up), and the fuzzers' DDS seeds (fuzz/corpus/dds). Pillow is the reference
for what it reads (uncompressed: exact; blocks: at most 4 off per channel, since decoders round
the interpolated colours differently), ImageMagick for the 16-bit layouts and for 32-bit data
without alpha. Where Pillow reads a family only under another header, it reads the same blocks
under that header (DX10 BC1-BC3 as DXT1/3/5, DX10 BC4 as ATI1).

Left to Mesa (CompressedTextureTest), which agrees with ours on them: signed BC4/BC5 and BC6H
SF16, where the installed Pillow's texels stray from Mesa's by up to 64 and 255, and BC7 blocks
whose mode byte is 0, which the format makes transparent black and Pillow opaque black.

A DDS file stores the top row of the picture first, so the converted picture must match the
references as they are, not upside down.
"""
import glob
import os
import random

from PIL import Image

import reference
from image_files import dds
from image_files.dds import DDPF_ALPHAPIXELS, DDPF_LUMINANCE, DDPF_RGB, DDSD_PITCH

# name: (pixel-format flags, bits per pixel, red, green, blue and alpha masks, our mode, reference)
LAYOUTS = {
    "bgr24": (DDPF_RGB, 24, (0xFF0000, 0xFF00, 0xFF, 0), "RGB", "Pillow"),
    "bgra32": (DDPF_RGB | DDPF_ALPHAPIXELS, 32, (0xFF0000, 0xFF00, 0xFF, 0xFF000000), "RGBA", "Pillow"),
    "rgba32": (DDPF_RGB | DDPF_ALPHAPIXELS, 32, (0xFF, 0xFF00, 0xFF0000, 0xFF000000), "RGBA", "Pillow"),
    "luminance8": (DDPF_LUMINANCE, 8, (0xFF, 0, 0, 0), "RGB", "Pillow"),
    "luminance-alpha16": (DDPF_LUMINANCE | DDPF_ALPHAPIXELS, 16, (0xFF, 0, 0, 0xFF00), "RGBA", "Pillow"),
    "bgrx32": (DDPF_RGB, 32, (0xFF0000, 0xFF00, 0xFF, 0), "RGB", "ImageMagick"),
    "rgb565": (DDPF_RGB, 16, (0xF800, 0x07E0, 0x001F, 0), "RGB", "ImageMagick"),
    "argb1555": (DDPF_RGB | DDPF_ALPHAPIXELS, 16, (0x7C00, 0x03E0, 0x001F, 0x8000), "RGBA", "ImageMagick"),
    "argb4444": (DDPF_RGB | DDPF_ALPHAPIXELS, 16, (0x0F00, 0x00F0, 0x000F, 0xF000), "RGBA", "ImageMagick"),
}

# name: (FourCC, alpha-pixels flag, our mode)
S3TC_KINDS = {
    "dxt1": (b"DXT1", False, "RGB"),
    "dxt1-alpha": (b"DXT1", True, "RGBA"),
    "dxt3": (b"DXT3", False, "RGBA"),
    "dxt5": (b"DXT5", False, "RGBA"),
}

# width, height, levels: odd sizes, partial blocks, and mipmap chains behind the top level
SIZES = [(37, 23, 1), (1, 5, 1), (64, 3, 1), (13, 7, 4), (6, 10, 3)]

S3TC_TOLERANCE = 4
BLOCK_TOLERANCE = 4


# name: (block size, our file, our mode, Pillow's file); the files are functions of (width,
# height, levels, chain).
def legacy(fourcc):
    return lambda w, h, levels, chain: dds.legacy_block_file(fourcc, w, h, levels, chain)


def dx10(dxgi):
    return lambda w, h, levels, chain: dds.dx10_file(dxgi, w, h, chain, levels)


BLOCK_KINDS = {
    "ati1": (8, legacy(b"ATI1"), "L", legacy(b"ATI1")),
    "ati2": (16, legacy(b"ATI2"), "RGB", legacy(b"ATI2")),
    "dx10-bc1": (8, dx10(71), "RGBA", legacy(b"DXT1")),
    "dx10-bc2": (16, dx10(74), "RGBA", legacy(b"DXT3")),
    "dx10-bc3": (16, dx10(77), "RGBA", legacy(b"DXT5")),
    "dx10-bc4": (8, dx10(80), "L", legacy(b"ATI1")),
    "dx10-bc5": (16, dx10(83), "RGB", dx10(83)),
    "dx10-bc6h-uf16": (16, dx10(95), "RGB", dx10(95)),
    "dx10-bc7": (16, dx10(98), "RGBA", dx10(98)),
    "dx10-bc7-srgb": (16, dx10(99), "RGBA", dx10(99)),
}


def with_bc7_modes(chain):
    """The chain with each BC7 block's mode byte made valid (the lowest set bit names the mode)."""
    data = bytearray(chain)
    for at in range(0, len(data), 16):
        data[at] |= 0x80 if data[at] == 0 else 0
    return bytes(data)


# Seeds of layouts that no reference here reads: the C++ tests check them value by value.
SEEDS_WITHOUT_REFERENCE = {"dds/dx10-bc4-snorm.dds", "dds/dx10-bc5-snorm.dds", "dds/bc5s.dds",
                           "dds/dx10-bc6h-sf16.dds", "dds/dx10-b5g6r5.dds", "dds/dx10-r10g10b10a2.dds", "dds/dx10-rgba16f.dds",
                           "dds/dx10-r11g11b10f.dds", "dds/dx10-r9g9b9e5.dds", "dds/palette8.dds",
                           "dds/d3d-a16b16g16r16f.dds", "dds/d3d-a8l8.dds", "dds/dx10-snorm8.dds",
                           "dds/dx10-rgba32f.dds"}


def seed_mode(name):
    """The mode our tool writes for a seed, and which reference reads it."""
    if name.startswith("dds/dx10-rgba8"):
        return "RGBA", "Pillow"
    if name.startswith("dds/dx10-bc") or name.startswith(("dds/ati", "dds/bc5s")):
        kind = os.path.basename(name)[:-len(".dds")]
        return BLOCK_KINDS[kind][2], "Pillow blocks"
    if name.startswith(("dds/dxt1.", "dds/dxt1-")):
        return ("RGBA" if "alpha" in name else "RGB"), "Pillow S3TC"
    if name.startswith(("dds/dxt3", "dds/dxt5")):
        return "RGBA", "Pillow S3TC"
    if name == "dds/rgb565.dds":
        return "RGB", "ImageMagick"
    if name == "dds/luminance-alpha16.dds":
        return "RGBA", "Pillow"
    if name == "dds/alpha8.dds":
        return "L", "stored bytes"
    return ("RGBA" if name == "dds/bgra32.dds" else "RGB"), "Pillow"


def with_stated_pitch(data):
    """The same rows without their padding to 4 bytes, with the pitch stated in the header.
    Our loader reads rows of a file that states no pitch padded to 4 bytes; Pillow and
    ImageMagick read them unpadded, so they see such a file's picture only through this."""
    fields = dds.HEADER.read(data)
    row_bytes = fields["width"] * fields["bit_count"] // 8
    stride = (row_bytes + 3) // 4 * 4
    if fields["flags"] & DDSD_PITCH or stride == row_bytes:
        return data
    start = dds.HEADER.size
    rows = b"".join(data[start + row * stride:start + row * stride + row_bytes] for row in range(fields["height"]))
    header = bytearray(data[:start])
    dds.HEADER.patch(header, "flags", fields["flags"] | DDSD_PITCH)
    dds.HEADER.patch(header, "pitch_or_linear_size", row_bytes)
    return bytes(header) + rows


def stored_alpha(data):
    """An 8-bit alpha-only file's top level as grey, top row first. Neither Pillow nor
    ImageMagick reads this layout, so its own bytes are the reference."""
    fields = dds.HEADER.read(data)
    width, height = fields["width"], fields["height"]
    stride = (width + 3) // 4 * 4
    start = dds.HEADER.size
    rows = b"".join(data[start + row * stride:start + row * stride + width] for row in range(height))
    return Image.frombytes("L", (width, height), rows)


class Comparison:
    def __init__(self, scratch):
        self.scratch = scratch
        self.failures = reference.Failures()
        self.exact = {}
        self.within_tolerance = 0
        self.largest_s3tc_difference = 0
        self.blocks = {}

    def reference_picture(self, path, data, reference_name):
        """A function of our picture's mode giving the named reference's picture."""
        if reference_name == "stored bytes":
            return lambda _: stored_alpha(data)
        if reference_name == "ImageMagick":
            return lambda mode: reference.decode_with_imagemagick_as_png32(path, mode, self.scratch.name)
        pillow_path = self.scratch.write("pillow.dds", with_stated_pitch(data))
        return lambda mode: reference.decode_with_pillow(pillow_path, mode)

    def compare_blocks(self, label, kind, width, height, levels, chain):
        """Our decode of one block file against Pillow's decode of the file Pillow reads."""
        _, ours_file, mode, theirs_file = BLOCK_KINDS[kind]
        path = self.scratch.write(label, ours_file(width, height, levels, chain))
        pillow_path = self.scratch.write("pillow-" + label, theirs_file(width, height, levels, chain))

        def theirs(our_mode):
            with Image.open(pillow_path) as image:
                image.load()
                return image.convert(our_mode)

        _, difference = reference.compare(self.failures, label, path, theirs, mode, tolerance=BLOCK_TOLERANCE,
                                          reference_name="Pillow")
        if difference is not None:
            count, largest = self.blocks.get(kind, (0, 0))
            self.blocks[kind] = (count + 1, max(largest, difference))

    def compare(self, label, data, mode, reference_name):
        if reference_name == "Pillow blocks":
            kind = os.path.basename(label)[:-len(".dds")]
            fields = dds.HEADER.read(data)
            start = dds.HEADER.size + (dds.DX10_HEADER.size if fields["fourcc"] == b"DX10" else 0)
            levels = max(fields["mipmap_count"], 1)
            self.compare_blocks(label.replace("/", "-"), kind, fields["width"], fields["height"], levels, data[start:])
            return
        path = self.scratch.write(label.replace("/", "-"), data)
        s3tc = reference_name == "Pillow S3TC"
        theirs = self.reference_picture(path, data, reference_name)
        _, difference = reference.compare(self.failures, label, path, theirs, mode,
                                          tolerance=S3TC_TOLERANCE if s3tc else 0,
                                          reference_name="Pillow" if s3tc else reference_name)
        if difference is None:
            return
        if s3tc:
            self.within_tolerance += 1
            self.largest_s3tc_difference = max(self.largest_s3tc_difference, difference)
        else:
            self.exact[reference_name] = self.exact.get(reference_name, 0) + 1


# Files and the line `glintvale-texture info` prints for each after the file name.
INFO_LINES = [
    (dds.dx10_file(98, 16, 16, bytes(16 * 23), levels=5), "16x16, 4 components, BC7 (0x8E8C), 5 levels, DX10 BC7_UNORM"),
    (dds.dx10_file(98, 16, 16, bytes(16 * 21), levels=5), "16x16, 4 components, BC7 (0x8E8C), 3 levels, DX10 BC7_UNORM"),
    (dds.dx10_file(99, 8, 8, bytes(64)), "8x8, 4 components, BC7 (0x8E8C), 1 levels, DX10 BC7_UNORM_SRGB"),
    (dds.dx10_file(96, 4, 4, bytes(16)), "4x4, 3 components, BC6H SF16 (0x8E8E), 1 levels, DX10 BC6H_SF16"),
    (dds.dx10_file(95, 4, 4, bytes(16)), "4x4, 3 components, BC6H UF16 (0x8E8F), 1 levels, DX10 BC6H_UF16"),
    (dds.dx10_file(71, 4, 4, bytes(8)), "4x4, 3 components, DXT1 RGBA (0x83F1), 1 levels, DX10 BC1_UNORM"),
    (dds.legacy_block_file(b"ATI1", 8, 4, 2, bytes(24)), "8x4, 1 components, BC4 (0x8DBB), 2 levels, FourCC ATI1"),
    (dds.legacy_block_file(b"BC4S", 4, 4, 1, bytes(8)), "4x4, 1 components, BC4 SNORM (0x8DBC), 1 levels, FourCC BC4S"),
    (dds.legacy_block_file(b"ATI2", 4, 4, 1, bytes(16)), "4x4, 3 components, BC5 (0x8DBD), 1 levels, FourCC ATI2"),
    (dds.legacy_block_file(b"BC5S", 4, 4, 1, bytes(16)), "4x4, 3 components, BC5 SNORM (0x8DBE), 1 levels, FourCC BC5S"),
    (dds.legacy_block_file(b"DXT5", 4, 4, 1, bytes(16)), "4x4, 4 components, DXT5 (0x83F3), 1 levels, FourCC DXT5"),
    (dds.dx10_file(28, 2, 2, bytes(16), levels=2), "2x2, 4 components, DX10 R8G8B8A8_UNORM, 1 level"),
    (dds.dx10_file(88, 2, 2, bytes(16)), "2x2, 3 components, DX10 B8G8R8X8_UNORM, 1 level"),
    (dds.dx10_file(65, 2, 2, bytes(4)), "2x2, 1 components, DX10 A8_UNORM, 1 level"),
    (dds.dx10_file(31, 2, 2, bytes(16)), "2x2, 4 components, DX10 R8G8B8A8_SNORM, 1 level"),
    (dds.d3d_format_file(113, 2, 2, bytes(32)), "2x2, 4 components, D3D format 113, 1 level"),
    (dds.d3d_format_file(50, 2, 2, bytes(8)), "2x2, 3 components, D3D format 50, 1 level"),
    (dds.volume_block_file(random.Random(2), b"DXT1", 8, 8, 4, 4),
     "8x8, 3 components, DXT1 RGB (0x83F0), 4 levels, FourCC DXT1"),
    (dds.header(2, 1, dds.DDPF_PALETTEINDEXED8, 8) + bytes(1024 + 4), "2x1, 3 components, 8-bit palette, 1 level"),
    (dds.uncompressed_file(random.Random(1), 2, 2, dds.DDPF_RGB | dds.DDPF_ALPHAPIXELS, 32,
                           (0xFF0000, 0xFF00, 0xFF, 0xFF000000)),
     "2x2, 4 components, 32-bit masks 00FF0000 0000FF00 000000FF FF000000, 1 level"),
]


def check_info_lines(failures, scratch):
    for index, (data, expected) in enumerate(INFO_LINES):
        path = scratch.write(f"info-{index}.dds", data)
        result = reference.run_tool("info", path)
        failures.check(result.returncode == 0 and result.stdout == f"{path}: {expected}\n",
                       f"info on {expected.split(', ')[-2:]}: {result.stdout!r}")


def main():
    rng = random.Random(1484)
    with reference.ScratchFolder() as scratch:
        comparison = Comparison(scratch)
        check_info_lines(comparison.failures, scratch)
        for width, height, levels in SIZES:
            size = f"{width}x{height}-{levels}-levels"
            for name, (pixel_flags, bit_count, masks, mode, reference_name) in LAYOUTS.items():
                data = dds.uncompressed_file(rng, width, height, pixel_flags, bit_count, masks, levels=levels)
                comparison.compare(f"{name}-{size}.dds", data, mode, reference_name)
            for name, (fourcc, alpha_flag, mode) in S3TC_KINDS.items():
                data = dds.compressed_file(rng, fourcc, width, height, levels, alpha_flag)
                comparison.compare(f"{name}-{size}.dds", data, mode, "Pillow S3TC")
            for kind, (block_size, *_) in BLOCK_KINDS.items():
                chain = dds.random_chain(rng, width, height, levels, block_size)
                if kind.startswith("dx10-bc7"):
                    chain = with_bc7_modes(chain)
                comparison.compare_blocks(f"{kind}-{size}.dds", kind, width, height, levels, chain)
            for dxgi in (27, 28, 29):
                rows = bytes(rng.randrange(256) for _ in range(width * height * 4))
                comparison.compare(f"dx10-{dxgi}-{size}.dds", dds.dx10_file(dxgi, width, height, rows), "RGBA",
                                   "Pillow")
        seeds = sorted(glob.glob(os.path.join(reference.SOURCE, "fuzz", "corpus", "dds", "*.dds")))
        if not seeds:
            raise SystemExit(f"no DDS seeds under {reference.SOURCE}/fuzz/corpus/dds")
        for path in seeds:
            name = "dds/" + os.path.basename(path)
            if name in SEEDS_WITHOUT_REFERENCE:
                continue
            with open(path, "rb") as seed:
                comparison.compare(f"seed {name}", seed.read(), *seed_mode(name))
    exact = ", ".join(f"{count} exactly as {name}" for name, count in comparison.exact.items())
    print(f"compared DDS files: {exact}; {comparison.within_tolerance} S3TC files with Pillow within "
          f"{S3TC_TOLERANCE} (largest difference {comparison.largest_s3tc_difference})")
    for kind, (count, largest) in comparison.blocks.items():
        print(f"  {kind}: {count} files with Pillow, largest difference {largest}")
    comparison.failures.finish("DDS reference comparison")


if __name__ == "__main__":
    main()
