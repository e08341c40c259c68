"""Writes the seed corpora of the loaders' fuzzers (fuzz/corpus/<format>): small files of
each kind the loaders read. Run with the system Python (Pillow); pass a build directory to
add a JPEG with restart markers from its writer:

    python3 fuzz/make_seeds.py build [--corpus FOLDER]
"""
import argparse
import os
import random
import subprocess
import sys
import tempfile

from PIL import Image

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "texture"))
from image_files import bmp, dds, ktx, png, tga  # noqa: E402


def bmp_seeds():
    rng = random.Random(7)
    seeds = {}
    for bits in (1, 2, 4, 8):
        rows = [[rng.randrange(1 << bits) for _ in range(5)] for _ in range(3)]
        seeds[f"bmp/pal{bits}.bmp"] = bmp.file_bytes(5, 3, bits, bmp.uncompressed(rows, bits),
                                                     bmp.random_palette(rng, 1 << bits))
    rgb = [[(rng.randrange(256), rng.randrange(256), rng.randrange(256)) for _ in range(3)] for _ in range(2)]
    seeds["bmp/rgb24.bmp"] = bmp.file_bytes(3, 2, 24, bmp.uncompressed(rgb, 24))
    seeds["bmp/rgb24-topdown.bmp"] = bmp.file_bytes(3, 2, 24, bmp.uncompressed(rgb, 24), top_down=True)
    rgba = [[pixel + (rng.randrange(256),) for pixel in row] for row in rgb]
    seeds["bmp/rgba32.bmp"] = bmp.file_bytes(3, 2, 32, bmp.uncompressed(rgba, 32))
    for name, bits, compression in (("bmp/rle8.bmp", 8, bmp.RLE8), ("bmp/rle4.bmp", 4, bmp.RLE4)):
        skips = {0: (2, 4, 0), 1: (5, 2, 2)}
        rows = bmp.apply_skips(bmp.runny_rows(rng, 9, 4, 1 << bits), skips)
        stream = bmp.run_length(rows, compression == bmp.RLE4, skips)
        seeds[name] = bmp.file_bytes(9, 4, bits, stream, bmp.random_palette(rng, 1 << bits, first_black=True),
                                     compression)
    indices = [[rng.randrange(256) for _ in range(5)] for _ in range(3)]
    for size in (bmp.CORE_SIZE, 16, bmp.OS2_SIZE, bmp.V4_SIZE):
        seeds[f"bmp/header-{size}-pal8.bmp"] = bmp.file_bytes(5, 3, 8, bmp.uncompressed(indices, 8),
                                                             bmp.random_palette(rng, 256), header_size=size)
    masked = {
        "rgb565-bitfields": (16, bmp.WINDOWS_SIZE, bmp.BITFIELDS, (0xF800, 0x07E0, 0x001F, 0)),
        "rgb555": (16, bmp.WINDOWS_SIZE, 0, (0, 0, 0, 0)),
        "argb4444-v5": (16, bmp.V5_SIZE, bmp.BITFIELDS, (0x0F00, 0x00F0, 0x000F, 0xF000)),
        "bgra-alphabitfields": (32, bmp.WINDOWS_SIZE, bmp.ALPHABITFIELDS, (0xFF0000, 0xFF00, 0xFF, 0xFF000000)),
        "xbgr-v2": (32, bmp.V2_SIZE, bmp.BITFIELDS, (0xFF000000, 0xFF0000, 0xFF00, 0)),
        "rgb101010-v3": (32, bmp.V3_SIZE, bmp.BITFIELDS, (0x3FF00000, 0xFFC00, 0x3FF, 0xC0000000)),
    }
    for name, (bits, size, compression, masks) in masked.items():
        values = [[rng.randrange(1 << bits) for _ in range(3)] for _ in range(2)]
        seeds[f"bmp/{name}.bmp"] = bmp.file_bytes(3, 2, bits, bmp.values(values, bits), compression=compression,
                                                  header_size=size, masks=masks)
    seeds["bmp/rgb24-v5-profile.bmp"] = bmp.file_bytes(3, 2, 24, bmp.uncompressed(rgb, 24), header_size=bmp.V5_SIZE,
                                                       profile=bytes(rng.randrange(256) for _ in range(64)))
    return seeds


def tga_dds_seeds():
    rng = random.Random(20240611)
    return {
        "tga/mapped-24.tga": tga.random_file(rng, 1, 8, 5, 3, map_entry_size=24, map_entries=6, image_id=b"seed"),
        "tga/mapped-16-rle.tga": tga.random_file(rng, 9, 8, 7, 4, tga.TOP_TO_BOTTOM, 16, 9),
        "tga/mapped-32.tga": tga.random_file(rng, 1, 8, 4, 4, map_entry_size=32, map_entries=4),
        "tga/truecolour-16.tga": tga.random_file(rng, 2, 16, 6, 2),
        "tga/truecolour-24.tga": tga.random_file(rng, 2, 24, 5, 3, tga.RIGHT_TO_LEFT),
        "tga/truecolour-32-rle.tga": tga.random_file(rng, 10, 32, 9, 5, tga.TOP_TO_BOTTOM),
        "tga/truecolour-24-rle.tga": tga.random_file(rng, 10, 24, 3, 7),
        "tga/grey.tga": tga.random_file(rng, 3, 8, 4, 3),
        "tga/grey-rle.tga": tga.random_file(rng, 11, 8, 11, 3, tga.TOP_TO_BOTTOM | tga.RIGHT_TO_LEFT),
        "dds/dxt1.dds": dds.compressed_file(rng, b"DXT1", 8, 8, 4),
        "dds/dxt1-alpha.dds": dds.compressed_file(rng, b"DXT1", 5, 3, 1, alpha_flag=True),
        "dds/dxt3.dds": dds.compressed_file(rng, b"DXT3", 4, 8, 4),
        "dds/dxt5.dds": dds.compressed_file(rng, b"DXT5", 8, 4, 4),
        "dds/bgr24.dds": dds.uncompressed_file(rng, 3, 2, dds.DDPF_RGB, 24, (0xFF0000, 0xFF00, 0xFF, 0),
                                               with_pitch=False),
        "dds/bgra32.dds": dds.uncompressed_file(rng, 2, 2, dds.DDPF_RGB | dds.DDPF_ALPHAPIXELS, 32,
                                                (0xFF0000, 0xFF00, 0xFF, 0xFF000000)),
        "dds/rgb565.dds": dds.uncompressed_file(rng, 3, 3, dds.DDPF_RGB, 16, (0xF800, 0x07E0, 0x001F, 0)),
        "dds/luminance8.dds": dds.uncompressed_file(rng, 5, 2, dds.DDPF_LUMINANCE, 8, (0xFF, 0, 0, 0)),
        "dds/alpha8.dds": dds.uncompressed_file(rng, 4, 2, dds.DDPF_ALPHA, 8, (0, 0, 0, 0xFF)),
        **dds_new_layout_seeds(rng),
    }


def dds_new_layout_seeds(rng):
    """One seed per block family under its legacy FourCC and the DX10 header, per plain DXGI
    layout, and for palettes, luminance-alpha, arrays and cube maps."""
    def blocks(block_size, width=8, height=8, levels=4):
        return dds.random_chain(rng, width, height, levels, block_size)

    def pixels(count):
        return bytes(rng.randrange(256) for _ in range(count))

    seeds = {
        "dds/ati1.dds": dds.legacy_block_file(b"ATI1", 8, 8, 4, blocks(8)),
        "dds/ati2.dds": dds.legacy_block_file(b"ATI2", 8, 8, 4, blocks(16)),
        "dds/bc5s.dds": dds.legacy_block_file(b"BC5S", 5, 7, 1, blocks(16, 5, 7, 1)),
        "dds/palette8.dds": dds.header(5, 3, dds.DDPF_PALETTEINDEXED8, 8) + pixels(1024 + 8 * 3),
        "dds/luminance-alpha16.dds": dds.uncompressed_file(rng, 3, 3, dds.DDPF_LUMINANCE | dds.DDPF_ALPHAPIXELS, 16,
                                                           (0xFF, 0, 0, 0xFF00)),
        "dds/dx10-rgba8-array.dds": dds.dx10_file(28, 3, 2, pixels(3 * 2 * 4 * 2), array_size=2),
        "dds/dx10-rgba8-cube.dds": dds.dx10_file(28, 2, 2, pixels(2 * 2 * 4 * 6), misc_flag=dds.MISC_TEXTURECUBE),
        "dds/dx10-b5g6r5.dds": dds.dx10_file(85, 5, 3, pixels(5 * 3 * 2)),
        "dds/dx10-r10g10b10a2.dds": dds.dx10_file(24, 3, 3, pixels(3 * 3 * 4)),
        "dds/dx10-rgba16f.dds": dds.dx10_file(10, 3, 2, pixels(3 * 2 * 8)),
        "dds/dx10-r11g11b10f.dds": dds.dx10_file(26, 3, 2, pixels(3 * 2 * 4)),
        "dds/dx10-r9g9b9e5.dds": dds.dx10_file(67, 3, 2, pixels(3 * 2 * 4)),
    }
    for name, dxgi in (("bc1", 71), ("bc2", 74), ("bc3", 77), ("bc4", 80), ("bc4-snorm", 81), ("bc5", 83),
                       ("bc5-snorm", 84), ("bc6h-uf16", 95), ("bc6h-sf16", 96), ("bc7", 98)):
        chain = bytearray(blocks(dds.DXGI_BLOCKS[dxgi]))
        if name == "bc7":
            # Mode byte 0 is reserved; the seed keeps to the eight modes.
            for at in range(0, len(chain), 16):
                chain[at] |= 0x80 if chain[at] == 0 else 0
        seeds[f"dds/dx10-{name}.dds"] = dds.dx10_file(dxgi, 8, 8, bytes(chain), levels=4)
    return {**seeds, **dds_odd_file_seeds()}


def dds_odd_file_seeds():
    """Volumes, chains cut short, D3D format codes, SNORM and 32-bit float pixels, and DX10
    headers that leave the dimension and array size unset."""
    rng = random.Random(24)

    def pixels(count):
        return bytes(rng.randrange(256) for _ in range(count))

    short_chain = dds.compressed_file(rng, b"DXT1", 16, 8, 5)
    return {
        "dds/dxt1-volume.dds": dds.volume_block_file(rng, b"DXT1", 8, 8, 4, 4),
        "dds/dxt1-short-chain.dds": short_chain[:len(short_chain) - 20],
        "dds/d3d-a16b16g16r16f.dds": dds.d3d_format_file(113, 3, 2, pixels(3 * 2 * 8)),
        "dds/d3d-a8l8.dds": dds.d3d_format_file(51, 3, 2, pixels(3 * 2 * 2 + 2)),
        "dds/dx10-snorm8.dds": dds.dx10_file(31, 3, 2, pixels(3 * 2 * 4)),
        "dds/dx10-rgba32f.dds": dds.dx10_file(2, 2, 2, pixels(2 * 2 * 16)),
        "dds/dx10-rgba8-unset-dimension.dds": dds.dx10_file(28, 2, 2, pixels(2 * 2 * 4), dimension=0, array_size=0),
    }


def png_seeds():
    rng = random.Random(5)
    kinds = [(0, 1, False), (0, 4, True), (0, 16, False), (2, 8, True), (2, 16, False), (3, 2, False),
             (3, 8, True), (4, 8, False), (4, 16, True), (6, 8, False), (6, 16, True)]
    seeds = {}
    for colour_type, depth, interlaced in kinds:
        width, height = 7, 5
        limit = 4 if colour_type == 3 else 1 << depth
        palette = [tuple(rng.randrange(256) for _ in range(3)) for _ in range(4)] if colour_type == 3 else None
        pixels = [[tuple(rng.randrange(limit) for _ in range(png.CHANNELS[colour_type])) for _ in range(width)]
                  for _ in range(height)]
        transparency = b"\x00\x80" if colour_type == 3 else None
        name = f"png/type{colour_type}-{depth}bit" + ("-interlaced" if interlaced else "") + ".png"
        seeds[name] = png.encode(width, height, colour_type, depth, pixels, palette, transparency, interlaced)
    return seeds


def block_seeds():
    """One block of each BC7 mode and each BC6H mode (its low bits set, the rest noise), and
    the reserved first bytes of both."""
    rng = random.Random(16)
    seeds = {}
    for mode in range(8):
        first = (rng.randrange(256) << (mode + 1) | 1 << mode) & 0xFF
        seeds[f"blocks/bc7-mode{mode}.bin"] = bytes([first]) + rng.randbytes(15)
    for value, bits in [(0, 2), (1, 2)] + [(value, 5) for value in (2, 6, 10, 14, 18, 22, 26, 30, 3, 7, 11, 15)]:
        first = (rng.randrange(256) << bits | value) & 0xFF
        seeds[f"blocks/bc6h-mode{value}.bin"] = bytes([first]) + rng.randbytes(15)
    seeds["blocks/reserved.bin"] = bytes([0]) + rng.randbytes(15) + bytes([0x13]) + rng.randbytes(15)
    # ETC2, first four bytes: red, green and blue as 5-bit bases with 3-bit differences, then
    # the tables and bit 33 (differential). A sum past 31 picks T (red), H (green) or planar (blue).
    for name, head in [("individual", b"\x40\x40\x40\x00"), ("differential", b"\x40\x40\x40\x02"),
                       ("t", b"\xfb\x40\x40\x02"), ("h", b"\x40\xfb\x40\x02"), ("planar", b"\x40\x40\xfb\x02")]:
        seeds[f"blocks/etc2-{name}.bin"] = head + rng.randbytes(12)
    seeds.update(uastc_block_seeds())
    return seeds


# UASTC's mode codes, read from bit 0: (code, length) for modes 0 to 18.
UASTC_MODE_CODES = [(0x1, 4), (0x35, 6), (0x1D, 5), (0x3, 5), (0x13, 5), (0xB, 5), (0x1B, 5), (0x7, 5), (0x17, 5),
                    (0xF, 5), (0x2, 3), (0x0, 2), (0x6, 3), (0x1F, 5), (0xD, 5), (0x5, 7), (0x15, 6), (0x25, 6),
                    (0x9, 4)]


def uastc_block_seeds():
    """One UASTC block of each mode: its code in the low bits, the rest noise."""
    rng = random.Random(19)
    seeds = {}
    for mode, (code, length) in enumerate(UASTC_MODE_CODES):
        first = (rng.randrange(256) << length | code) & 0xFF
        seeds[f"blocks/uastc-mode{mode}.bin"] = bytes([first]) + rng.randbytes(15)
    return seeds


def ktx_seeds():
    rng = random.Random(24)
    bc7_chain = [rng.randbytes(16 * max(1, (8 >> level) // 4) ** 2) for level in range(4)]
    bc1_faces = [rng.randbytes(6 * 8 * max(1, (8 >> level) // 4) ** 2) for level in range(4)]
    rgba = rng.randbytes(5 * 3 * 4)
    return {
        "ktx/rgba8.ktx": ktx.ktx1_file(5, 3, [rgba]),
        "ktx/rgb8-padded-rows.ktx": ktx.ktx1_file(3, 2, [rng.randbytes(12) * 2], gl_format=0x1907,
                                                  gl_internal_format=0x8051),
        "ktx/dxt5-array.ktx": ktx.ktx1_file(4, 4, [rng.randbytes(48)], gl_type=0, gl_format=0,
                                            gl_internal_format=ktx.GL_COMPRESSED_RGBA_S3TC_DXT5, array_elements=3),
        "ktx/orientation.ktx": ktx.ktx1_file(2, 2, [rng.randbytes(16)], key_values=[("KTXorientation", "S=r,T=u")]),
        "ktx/bc7-chain.ktx2": ktx.ktx2_file(ktx.VK_BC7_UNORM, 8, 8, bc7_chain),
        "ktx/bc7-chain-zstd.ktx2": ktx.ktx2_file(ktx.VK_BC7_UNORM, 8, 8, bc7_chain, scheme=ktx.SCHEME_ZSTD),
        "ktx/rgba8-zlib.ktx2": ktx.ktx2_file(ktx.VK_R8G8B8A8_UNORM, 5, 3, [rgba], scheme=ktx.SCHEME_ZLIB),
        "ktx/bc1-cube.ktx2": ktx.ktx2_file(ktx.VK_BC1_RGB_UNORM, 8, 8, bc1_faces, faces=6),
        # UASTC: vkFormat 0 with colour model 166, blocks of every mode.
        "ktx/uastc-chain-zstd.ktx2": ktx.ktx2_file(0, 8, 8, [b"".join(uastc_block_seeds().values())[:64]] +
                                                   [rng.randbytes(16)] * 3, scheme=ktx.SCHEME_ZSTD, color_model=166),
    }


def astc_seeds():
    """ASTC levels for fuzz_astc: block size 4x4 and 12x12, an 8x8 level of a void-extent
    block, of reserved blocks and of noise."""
    rng = random.Random(25)
    void_extent = bytes([0xFC, 0xFD]) + bytes([0xFF] * 6) + rng.randbytes(8)
    return {
        "astc/void-extent.bin": bytes([0, 7, 7]) + void_extent * 4,
        "astc/reserved.bin": bytes([0, 7, 7]) + bytes(64),
        "astc/noise-12x12.bin": bytes([13, 30, 20]) + rng.randbytes(96),
    }


def noise(mode, size, seed):
    rng = random.Random(seed)
    return Image.frombytes(mode, size, bytes(rng.randrange(256) for _ in range(size[0] * size[1] * len(mode))))


def write_jpeg_seeds(folder, build):
    """Pillow's encodings, and from the build's writers when there are: restart markers,
    YCCK and arithmetic coding."""
    kinds = {
        "baseline-444": ("RGB", (16, 8), {"subsampling": 0}),
        "baseline-420": ("RGB", (17, 9), {"subsampling": 2}),
        "grey": ("L", (8, 8), {}),
        "progressive": ("RGB", (16, 16), {"progressive": True}),
        "cmyk": ("CMYK", (8, 8), {}),
    }
    for seed, (name, (mode, size, options)) in enumerate(kinds.items()):
        noise(mode, size, seed).save(os.path.join(folder, name + ".jpg"), "JPEG", quality=50, **options)
    writer = os.path.join(build, "tests", "texture", "write-restart-jpeg") if build else None
    if writer and os.path.exists(writer):
        with tempfile.TemporaryDirectory() as scratch:
            source = os.path.join(scratch, "in.ppm")
            noise("RGB", (24, 16), 9).save(source)
            subprocess.run([writer, source, os.path.join(folder, "restart.jpg"), "1"], check=True)
    raw_writer = os.path.join(build, "tests", "texture", "write-raw-jpeg") if build else None
    if raw_writer and os.path.exists(raw_writer):
        raw_kinds = {
            "ycck": ("CMYK", (8, 8), ["ycck"]),
            "arithmetic": ("RGB", (16, 8), ["arithmetic"]),
            "arithmetic-progressive": ("RGB", (16, 16), ["arithmetic", "progressive"]),
        }
        with tempfile.TemporaryDirectory() as scratch:
            for seed, (name, (mode, size, options)) in enumerate(raw_kinds.items(), start=20):
                source = os.path.join(scratch, name + ".raw")
                with open(source, "wb") as out:
                    out.write(noise(mode, size, seed).tobytes())
                subprocess.run([raw_writer, str(size[0]), str(size[1]), str(len(mode)), source,
                                os.path.join(folder, name + ".jpg"), *options], check=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("build", nargs="?", help="build directory holding tests/texture/write-restart-jpeg")
    parser.add_argument("--corpus", default=os.path.join(HERE, "corpus"), help="folder of the per-format corpora")
    args = parser.parse_args()
    seeds = {**bmp_seeds(), **tga_dds_seeds(), **png_seeds(), **block_seeds(), **ktx_seeds(), **astc_seeds()}
    for name, data in seeds.items():
        path = os.path.join(args.corpus, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as out:
            out.write(data)
    jpeg_folder = os.path.join(args.corpus, "jpeg")
    os.makedirs(jpeg_folder, exist_ok=True)
    write_jpeg_seeds(jpeg_folder, args.build)
    print(f"wrote {len(seeds)} seeds and the JPEG seeds under {args.corpus}")


if __name__ == "__main__":
    main()
