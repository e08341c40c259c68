"""Image files that cost far more to decode than they hold (headers that claim 16384x16384
over a few bytes, progressive JPEGs whose coefficient buffer dwarfs the file, thousands of
empty scans, arithmetic-coded scans that decode every block from no data, restart intervals
without data, run-length markers past the last row, compressed text and colour profiles that
inflate to 100 MB, KTX levels and level indexes that claim gigabytes or point past the end,
Zstandard and zlib levels that end early or inflate past their stated size), with what our
library must make of each, and complete large images that must still load. Run as a script to write them into a folder:

    python3 tests/texture/hostile_images.py /tmp/hostile
"""
import io
import os
import struct
import subprocess
import sys
import zlib

from PIL import Image, ImageFile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from image_files import bmp, dds, etc1s, ktx, png, tga  # noqa: E402

LARGEST = 16384


def refused(reason):
    """The outcome of a file the library must refuse, with words of its reason."""
    return ("refused", reason)


def loads(width, height):
    return ("loads", width, height)


def small_picture(size=16):
    pixels = bytes((x * 16 + y * 7 + c * 50) % 256 for y in range(size) for x in range(size) for c in range(3))
    return Image.frombytes("RGB", (size, size), pixels)


def jpeg_bytes(image, **options):
    # Pillow's progressive writer needs the whole file in one buffer; its default is smaller
    # than a noisy 4:4:4 strip.
    ImageFile.MAXBLOCK = max(ImageFile.MAXBLOCK, image.width * image.height * 4)
    out = io.BytesIO()
    image.save(out, "JPEG", quality=90, **options)
    return out.getvalue()


def claiming(jpeg, width, height):
    """The JPEG with its frame header (baseline or progressive) saying width x height."""
    data = bytearray(jpeg)
    for marker in (b"\xff\xc0", b"\xff\xc2"):
        at = data.find(marker)
        if at >= 0:
            struct.pack_into(">HH", data, at + 5, height, width)
            return bytes(data)
    raise ValueError("no frame header")


def empty_scans(count, width, height):
    """A greyscale progressive JPEG of width x height whose header is followed by count scans
    with no coded data at all: each still makes the decoder visit every block."""
    head = claiming(jpeg_bytes(small_picture().convert("L"), progressive=True), width, height)
    head = head[:head.find(b"\xff\xda")]
    dc_scan = b"\xff\xda" + struct.pack(">HBBBBBB", 8, 1, 1, 0, 0, 0, 0)
    return head + dc_scan * count + b"\xff\xd9"


def arithmetic(jpeg):
    """The JPEG with its frame header saying arithmetic coding (sequential or progressive)
    instead of Huffman coding; the entropy-coded data is left as it is."""
    data = bytearray(jpeg)
    for huffman, arithmetic_coded in ((b"\xff\xc0", b"\xff\xc9"), (b"\xff\xc2", b"\xff\xca")):
        at = data.find(huffman)
        if at >= 0:
            data[at:at + 2] = arithmetic_coded
            return bytes(data)
    raise ValueError("no frame header")


def arithmetic_empty_scans(count, width, height):
    """An arithmetic-coded progressive CMYK JPEG (four full-resolution components, the most
    blocks a pixel can have) of width x height whose header is followed by count DC scans of
    every component with no coded data."""
    cmyk = small_picture().convert("CMYK")
    head = arithmetic(claiming(jpeg_bytes(cmyk, progressive=True), width, height))
    head = head[:head.find(b"\xff\xda")]
    frame = head.find(b"\xff\xca")
    components = head[frame + 9]
    ids = [head[frame + 10 + 3 * i] for i in range(components)]
    dc_scan = b"\xff\xda" + struct.pack(">HB", 6 + 2 * components, components)
    dc_scan += b"".join(bytes([id, 0]) for id in ids) + bytes([0, 0, 0])
    return head + dc_scan * count + b"\xff\xd9"


def restart_intervals(interval, width, height):
    """A 4:2:0 baseline JPEG of one MCU's data claiming width x height, with a restart marker
    every `interval` MCUs over the whole picture: each interval but the first holds no data."""
    data = claiming(jpeg_bytes(small_picture()), width, height)
    scan = data.find(b"\xff\xda")
    restart_definition = b"\xff\xdd" + struct.pack(">HH", 4, interval)
    mcus = -(-width // 16) * -(-height // 16)
    markers = b"".join(bytes([0xFF, 0xD0 + i % 8]) for i in range(-(-mcus // interval) - 1))
    return data[:scan] + restart_definition + data[scan:-2] + markers + b"\xff\xd9"


def cjpeg(picture, *options):
    """The picture as cjpeg (libjpeg-turbo-progs) encodes it with the options."""
    source = io.BytesIO()
    picture.save(source, "PPM")
    return subprocess.run(["cjpeg", *options], input=source.getvalue(), capture_output=True, check=True).stdout


def rle8_with_surplus_lines(width, lines):
    """An RLE8 bitmap one row high whose row is followed by `lines` more end-of-line markers."""
    row = bytes([255, 1]) * (width // 255) + bytes([width % 255, 1]) + b"\0\0"
    return bmp.file_bytes(width, 1, 8, row + b"\0\0" * lines + b"\0\1", palette=[(0, 0, 0), (200, 100, 50)],
                          compression=bmp.RLE8)


def run_length_end_of_line_every_row(bits, size):
    """A size x size RLE8 or RLE4 bitmap of nothing but an end-of-line marker per row and the
    end-of-bitmap marker: a black picture whose rows nobody writes."""
    compression = bmp.RLE8 if bits == 8 else bmp.RLE4
    return bmp.file_bytes(size, size, bits, b"\0\0" * size + b"\0\1", palette=[(200, 100, 50)] * (1 << bits),
                          compression=compression)


def bmp_v5_cut_in_header():
    """A V5 bitmap that ends 40 bytes into its 124-byte info header."""
    return bmp.file_bytes(16, 16, 24, bytes(16 * 48), header_size=bmp.V5_SIZE)[:bmp.FILE_HEADER.size + 40]


def bmp_masked(width, height, masks, pixel_bytes, header_size=bmp.V5_SIZE):
    """A 32-bit bit-field bitmap with the masks given over pixel_bytes bytes of data."""
    return bmp.file_bytes(width, height, 32, bytes(range(256)) * (pixel_bytes // 256) + bytes(pixel_bytes % 256),
                          compression=bmp.BITFIELDS, header_size=header_size, masks=masks)


def bmp_profile_outside():
    """A V5 bitmap whose profile offset and size point far past the end of the file."""
    data = bytearray(bmp.file_bytes(16, 16, 24, bytes(16 * 48), header_size=bmp.V5_SIZE, profile=b"profile"))
    at = bmp.HEADERS_SIZE + bmp.LATER_FIELDS.offsets["profile_offset"]
    data[at:at + 8] = bytes((0xF0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF))
    return bytes(data)


def small_png_with(extra_chunks):
    """A valid 1x1 grey PNG carrying the extra chunks before its image data."""
    return png.file_bytes(1, 1, 0, 8, zlib.compress(b"\0\x80"), extra_chunks=extra_chunks)


def inflating_to(size):
    return zlib.compress(bytes(size), 9)


def tga_rle_claiming(width, height, packets):
    """A run-length TGA whose header claims width x height over a few run packets."""
    header = tga.HEADER.pack(image_type=10, width=width, height=height, pixel_depth=24)
    return header + bytes([0xFF, 1, 2, 3]) * packets


def dds_claiming(width, height, data, **header):
    return dds.header(width, height, **header) + data


def zstd_level_claiming(size):
    """A KTX 2 R8G8B8A8 file whose one zstd level states `size` bytes (a square picture of
    that many) over a few bytes: the frame of no data at all."""
    side = int((size // 4) ** 0.5)
    data = ktx.zstd(b"")
    return ktx.ktx2_file(ktx.VK_R8G8B8A8_UNORM, side, side, [data], scheme=ktx.SCHEME_ZSTD,
                         entries=[(0, len(data), side * side * 4)])


def bomb_past_stated(compress, scheme):
    """A 2x2 KTX 2 level stating 16 bytes whose data inflates to 100 MB."""
    data = compress(bytes(100 << 20))
    return ktx.ktx2_file(ktx.VK_R8G8B8A8_UNORM, 2, 2, [data], scheme=scheme, entries=[(0, len(data), 16)])


def ktx2_repeating(vk_format, side, texel_bytes, scheme, inflated=None, faces=1):
    """A square KTX 2 file of one level whose faces are one repeated byte, supercompressed;
    its index states the level's true size and the data inflates to `inflated` bytes (the
    same unless given)."""
    stated = side * side * texel_bytes * faces
    size = stated if inflated is None else inflated
    data = ktx.zstd_repeating(0, size) if scheme == ktx.SCHEME_ZSTD else ktx.zlib_repeating(0, size)
    return ktx.ktx2_file(vk_format, side, side, [data], scheme=scheme, faces=faces, entries=[(0, None, stated)])


def etc1s_claiming(side, colour, **global_options):
    """A KTX 2 file of BasisLZ ETC1S whose one picture is the given colour slice."""
    return ktx.ktx2_file(0, side, side, [colour], scheme=1, color_model=163,
                         entries=[(0, None, 0)], global_data=etc1s.global_data([(colour, b"")], **global_options))


def hostile_files():
    """Name -> (bytes, expected outcome)."""
    big = LARGEST
    small_jpeg = jpeg_bytes(small_picture())
    progressive = jpeg_bytes(small_picture(), progressive=True)
    progressive_444 = jpeg_bytes(small_picture(), progressive=True, subsampling=0)
    dxt1 = dict(pixel_flags=dds.DDPF_FOURCC, fourcc=b"DXT1")
    return {
        "baseline-claims-16384.jpg": (claiming(small_jpeg, big, big), loads(big, big)),
        "progressive-claims-16384.jpg": (claiming(progressive, big, big), refused("cannot hold")),
        "progressive-444-claims-16384.jpg": (claiming(progressive_444, big, big), refused("cannot hold")),
        "progressive-1600-empty-scans.jpg": (empty_scans(1600, 2048, 2048), refused("scans")),
        "progressive-1600-empty-scans-claims-16384.jpg": (empty_scans(1600, big, big), refused("cannot hold")),
        "baseline-cut-claims-16384.jpg": (claiming(small_jpeg, big, big)[:-2], loads(big, big)),
        "arithmetic-cut-claims-16384.jpg": (arithmetic(claiming(small_jpeg, big, big))[:-2], loads(big, big)),
        "restart-every-65535-mcus-claims-16384.jpg": (restart_intervals(65535, big, big), loads(big, big)),
        "restart-every-mcu-claims-16384.jpg": (restart_intervals(1, big, big), loads(big, big)),
        "arithmetic-progressive-claims-16384.jpg": (arithmetic(claiming(progressive, big, big)),
                                                    refused("over the 4194304-pixel limit")),
        "arithmetic-cmyk-100-empty-scans-2048.jpg": (arithmetic_empty_scans(100, 2048, 2048),
                                                     refused("block decodes")),
        "arithmetic-cmyk-1600-empty-scans-256.jpg": (arithmetic_empty_scans(1600, 256, 256), refused("scans")),
        "rle8-2M-surplus-lines.bmp": (rle8_with_surplus_lines(big, 2_000_000), loads(big, 1)),
        "rle8-end-of-line-every-row-16384.bmp": (run_length_end_of_line_every_row(8, big), loads(big, big)),
        "rle4-end-of-line-every-row-16384.bmp": (run_length_end_of_line_every_row(4, big), loads(big, big)),
        "v5-header-past-the-file.bmp": (bmp_v5_cut_in_header(), refused("info header ends at byte 40 of 124")),
        "v5-masks-claims-16384.bmp": (bmp_masked(big, big, (0xFF0000, 0xFF00, 0xFF, 0xFF000000), 64),
                                      refused("pixel data ends")),
        "masks-zero.bmp": (bmp_masked(64, 64, (0, 0, 0, 0), 64 * 64 * 4, bmp.WINDOWS_SIZE), loads(64, 64)),
        "masks-all-ones.bmp": (bmp_masked(64, 64, (0xFFFFFFFF,) * 4, 64 * 64 * 4), refused("overlaps")),
        "v5-profile-outside-the-file.bmp": (bmp_profile_outside(), loads(16, 16)),
        "headers-only-claims-16384.dds": (dds_claiming(big, big, b"", pixel_flags=dds.DDPF_RGB, bit_count=32,
                                                       masks=(0xFF0000, 0xFF00, 0xFF, 0)),
                                          refused("holds no pixel data")),
        "dxt1-full-chain-no-blocks.dds": (dds_claiming(big, big, b"", mipmap_count=15, **dxt1),
                                          refused("holds no pixel data")),
        "dxt1-one-block-claims-16384.dds": (dds_claiming(big, big, bytes(8), **dxt1), loads(big, big)),
        "dx10-huge-array.dds": (dds.dx10_file(98, big, big, bytes(64), array_size=0xFFFFFFFF), refused("slices")),
        "dx10-unknown-format.dds": (dds.dx10_file(0xFFFFFFFF, big, big, bytes(64)),
                                    refused("DXGI format 4294967295 (not a DXGI format) is not supported")),
        "dx10-volume.dds": (dds.dx10_file(28, big, big, bytes(64), dimension=dds.DIMENSION_TEXTURE3D),
                            loads(big, big)),
        "dx10-1d.dds": (dds.dx10_file(98, big, 1, bytes(64), dimension=dds.DIMENSION_TEXTURE1D), refused("1D texture")),
        "dx10-full-chain-no-blocks.dds": (dds.dx10_file(98, big, big, b"", levels=15), refused("holds no pixel data")),
        "dx10-chain-longer-than-data.dds": (dds.dx10_file(98, big, big, bytes(16), levels=15), loads(big, big)),
        "dxt1-volume-depth-4G-claims-16384.dds": (dds_claiming(big, big, bytes(64), mipmap_count=15,
                                                               flags=dds.DDSD_DEPTH, depth=0xFFFFFFFF,
                                                               caps2=dds.DDSCAPS2_VOLUME, **dxt1),
                                                  loads(big, big)),
        "d3d-float32-claims-16384.dds": (dds.d3d_format_file(116, big, big, bytes(64)), loads(big, big)),
        "dx10-unset-dimension-volume.dds": (
            dds_claiming(big, big, dds.DX10_HEADER.pack(dxgi_format=28, resource_dimension=0, array_size=0) + bytes(64),
                         pixel_flags=dds.DDPF_FOURCC, fourcc=b"DX10", depth=4, caps2=dds.DDSCAPS2_VOLUME),
            refused("slices")),
        "ktx1-full-chain-no-data.ktx": (ktx.ktx1_file(big, big, [], gl_type=0, gl_format=0,
                                                      gl_internal_format=ktx.GL_COMPRESSED_RGBA_S3TC_DXT5, levels=15),
                                        refused("ends before level 0 of 15")),
        "ktx1-level-claims-4GB.ktx": (ktx.ktx1_file(big, big, [bytes(64)], image_sizes=[0xFFFFFFFF]),
                                      refused("needs 1 images of 1073741824 bytes and the file holds 64")),
        "ktx1-huge-array.ktx": (ktx.ktx1_file(4, 4, [bytes(64)], array_elements=0xFFFFFFFF),
                                refused("needs 4294967295 images")),
        "ktx2-index-past-the-end.ktx2": (ktx.ktx2_file(ktx.VK_BC7_UNORM, big, big, [bytes(64)],
                                                       entries=[(1 << 62, 1 << 40, 1 << 40)]),
                                         refused("level index gives level 0")),
        "ktx2-full-chain-claims-16384.ktx2": (ktx.ktx2_file(ktx.VK_BC7_UNORM, big, big, [bytes(16)] * 15),
                                              refused("level 0 holds 16 bytes")),
        "ktx2-huge-cube-array.ktx2": (ktx.ktx2_file(ktx.VK_R8G8B8A8_UNORM, 4, 4, [bytes(64)], faces=6,
                                                    layers=0xFFFFFFFF), refused("images need")),
        "ktx2-zstd-few-bytes-claim-1GB.ktx2": (zstd_level_claiming(1 << 30),
                                               refused("cannot inflate to the 1073741824 bytes stated")),
        "ktx2-zstd-4G-layers.ktx2": (ktx.ktx2_file(ktx.VK_R8G8B8A8_UNORM, 4, 4, [ktx.zstd(bytes(64))], layers=0xFFFFFFFF,
                                                   scheme=ktx.SCHEME_ZSTD, entries=[(0, None, 0xFFFFFFFF * 64)]),
                                     refused("cannot inflate to the 274877906880 bytes stated")),
        # Four billion 4x4 layers in 8 MB: every layer must inflate, 256 GB for a 64-byte result.
        "ktx2-zstd-256GB-of-layers.ktx2": (ktx.ktx2_file(ktx.VK_R8G8B8A8_UNORM, 4, 4,
                                                         [ktx.zstd_repeating(0, 0xFFFFFFFF * 64)], layers=0xFFFFFFFF,
                                                         scheme=ktx.SCHEME_ZSTD, entries=[(0, None, 0xFFFFFFFF * 64)]),
                                           refused("more than 8 times the decode budget")),
        "ktx2-zlib-claims-past-its-data.ktx2": (ktx2_repeating(ktx.VK_R8G8B8A8_UNORM, big, 4, ktx.SCHEME_ZLIB,
                                                               inflated=1 << 20),
                                                refused("cannot inflate to the 1073741824 bytes stated")),
        "ktx2-zstd-1GB-ends-early.ktx2": (ktx2_repeating(ktx.VK_R8G8B8A8_UNORM, big, 4, ktx.SCHEME_ZSTD,
                                                         inflated=(1 << 30) - (128 << 10)),
                                          refused("ends after 1073610752 of its 1073741824 bytes")),
        "ktx2-zstd-1GB-inflates-past-stated.ktx2": (ktx2_repeating(ktx.VK_R8G8B8A8_UNORM, big, 4, ktx.SCHEME_ZSTD,
                                                                   inflated=(1 << 30) + (128 << 10)),
                                                    refused("inflates past its stated 1073741824 bytes")),
        "ktx2-zstd-inflates-past-stated.ktx2": (bomb_past_stated(ktx.zstd, ktx.SCHEME_ZSTD),
                                                refused("inflates past its stated 16 bytes")),
        "ktx2-zlib-inflates-past-stated.ktx2": (bomb_past_stated(ktx.zlib_data, ktx.SCHEME_ZLIB),
                                                refused("inflates past its stated 16 bytes")),
        "ktx2-uastc-full-chain-claims-16384.ktx2": (ktx.ktx2_file(0, big, big, [bytes(16)] * 15, color_model=166),
                                                    refused("level 0 holds 16 bytes")),
        "ktx2-uastc-zstd-few-bytes-claim-16384.ktx2": (ktx.ktx2_file(0, big, big, [ktx.zstd(b"")], color_model=166,
                                                                     scheme=ktx.SCHEME_ZSTD,
                                                                     entries=[(0, None, big * big)]),
                                                       refused("cannot inflate to the 268435456 bytes stated")),
        "ktx2-etc1s-few-bytes-claim-16384.ktx2": (etc1s_claiming(big, etc1s.one_block_slice()),
                                                  refused("cannot hold 16777216 blocks")),
        "ktx2-etc1s-slice-ends-early-16384.ktx2": (etc1s_claiming(big, etc1s.one_block_slice() + bytes(1 << 17)),
                                                   refused("end before its 4096x4096 blocks")),
        "ktx2-etc1s-claims-65535-endpoints.ktx2": (etc1s_claiming(4, etc1s.one_block_slice(), claimed_endpoints=65535),
                                                   refused("end before its 65535 endpoints")),
        "tga-rle-claims-16384.tga": (tga_rle_claiming(big, big, 16), refused("needs at least")),
        "png-tiny-idat-claims-16384.png": (png.file_bytes(big, big, 6, 8, zlib.compress(bytes(64))),
                                           refused("cannot inflate to")),
        "png-ztxt-100MB.png": (small_png_with(png.chunk(b"zTXt", b"Comment\0\0" + inflating_to(100 << 20))),
                               loads(1, 1)),
        "png-iccp-100MB.png": (small_png_with(png.chunk(b"iCCP", b"profile\0\0" + inflating_to(100 << 20))),
                               loads(1, 1)),
    }


def noisy_gradient(width, height):
    """A picture with detail everywhere, so that it compresses like a photograph."""
    gradient = Image.linear_gradient("L").resize((width, height))
    noise = Image.effect_noise((width, height), 40)
    return Image.merge("RGB", (gradient, noise, gradient.transpose(Image.Transpose.FLIP_LEFT_RIGHT)))


def complete_large_files():
    """Name -> (bytes, expected outcome): complete valid images at the sizes the bounds must
    never refuse."""
    large_png = io.BytesIO()
    noisy_gradient(4096, 4096).save(large_png, "PNG", compress_level=1)
    strip = noisy_gradient(LARGEST, 16)
    return {
        "complete-4096.png": (large_png.getvalue(), loads(4096, 4096)),
        "complete-16384-strip.jpg": (jpeg_bytes(strip), loads(LARGEST, 16)),
        "complete-16384-strip-progressive.jpg": (jpeg_bytes(strip, progressive=True), loads(LARGEST, 16)),
        "complete-16384-strip-progressive-444.jpg": (jpeg_bytes(strip, progressive=True, subsampling=0),
                                                     loads(LARGEST, 16)),
        # A few hundred bytes that decode to 64 million pixels: arithmetic coding spends a
        # fraction of a bit on each flat block.
        "complete-8192-flat-arithmetic.jpg": (cjpeg(Image.new("L", (8192, 8192), 97), "-arithmetic"),
                                              loads(8192, 8192)),
        "complete-2048-flat-arithmetic-progressive.jpg": (
            cjpeg(Image.new("RGB", (2048, 2048), (40, 120, 200)), "-arithmetic", "-progressive"), loads(2048, 2048)),
    }


CRAFTED = ["baseline-claims-16384.jpg", "progressive-claims-16384.jpg", "progressive-444-claims-16384.jpg",
           "progressive-1600-empty-scans.jpg", "progressive-1600-empty-scans-claims-16384.jpg", "baseline-cut-claims-16384.jpg",
           "arithmetic-cut-claims-16384.jpg", "restart-every-65535-mcus-claims-16384.jpg",
           "restart-every-mcu-claims-16384.jpg", "arithmetic-progressive-claims-16384.jpg",
           "arithmetic-cmyk-100-empty-scans-2048.jpg", "arithmetic-cmyk-1600-empty-scans-256.jpg", "rle8-2M-surplus-lines.bmp",
           "rle8-end-of-line-every-row-16384.bmp", "rle4-end-of-line-every-row-16384.bmp",
           "v5-header-past-the-file.bmp", "v5-masks-claims-16384.bmp", "masks-zero.bmp", "masks-all-ones.bmp",
           "v5-profile-outside-the-file.bmp", "headers-only-claims-16384.dds",
           "dxt1-full-chain-no-blocks.dds", "dxt1-one-block-claims-16384.dds", "dx10-huge-array.dds",
           "dx10-unknown-format.dds", "dx10-volume.dds", "dx10-1d.dds", "dx10-full-chain-no-blocks.dds",
           "dx10-chain-longer-than-data.dds", "dxt1-volume-depth-4G-claims-16384.dds", "d3d-float32-claims-16384.dds",
           "dx10-unset-dimension-volume.dds", "tga-rle-claims-16384.tga",
           "png-tiny-idat-claims-16384.png", "png-ztxt-100MB.png", "png-iccp-100MB.png",
           "ktx1-full-chain-no-data.ktx", "ktx1-level-claims-4GB.ktx", "ktx1-huge-array.ktx",
           "ktx2-index-past-the-end.ktx2", "ktx2-full-chain-claims-16384.ktx2", "ktx2-huge-cube-array.ktx2",
           "ktx2-zstd-few-bytes-claim-1GB.ktx2",
           "ktx2-zstd-inflates-past-stated.ktx2", "ktx2-zlib-inflates-past-stated.ktx2", "ktx2-zstd-4G-layers.ktx2",
           "ktx2-zstd-256GB-of-layers.ktx2", "ktx2-zlib-claims-past-its-data.ktx2", "ktx2-zstd-1GB-ends-early.ktx2",
           "ktx2-zstd-1GB-inflates-past-stated.ktx2",
           "ktx2-uastc-full-chain-claims-16384.ktx2", "ktx2-uastc-zstd-few-bytes-claim-16384.ktx2",
           "ktx2-etc1s-few-bytes-claim-16384.ktx2", "ktx2-etc1s-slice-ends-early-16384.ktx2",
           "ktx2-etc1s-claims-65535-endpoints.ktx2"]
COMPLETE = ["complete-4096.png", "complete-16384-strip.jpg", "complete-16384-strip-progressive.jpg",
            "complete-16384-strip-progressive-444.jpg", "complete-8192-flat-arithmetic.jpg",
            "complete-2048-flat-arithmetic-progressive.jpg"]
UNBOUNDED = ["arithmetic-claims-16384.jpg", "ktx2-zstd-complete-16384-bc7.ktx2", "ktx2-zstd-16384-rgba8.ktx2",
             "ktx2-zlib-16384-rgba8.ktx2", "ktx2-zlib-1GB-ends-early.ktx2", "ktx2-zstd-16384-rgba32f.ktx2", "cube-ktx2-zstd-4096-rgba32f.ktx2",
             "cube-ktx2-zstd-8192-rgba32f.ktx2"]


def unbounded_files():
    """Name -> (bytes, expected outcome): files no bound can touch, measured by the benchmark
    only. Scan data that ends long before the picture, at the file's own end-of-image marker:
    arithmetic decoding reads zeros past the data, as it must, so libjpeg (and djpeg, without
    a warning) takes it for a complete 16384x16384 picture, and so do we. A Zstandard level
    of 256 MB of zero blocks in 8 kB: a complete picture the size of the largest, which must load.
    Supercompressed plain levels of the largest size in a few kilobytes (Zstandard's run-length
    blocks, zlib's best ratio), 8-bit and 32-bit float, and float cube maps (loaded by the
    cube-map call: names starting "cube-"), the larger over the default decode budget; and a
    zlib level that ends a megabyte short of its gigabyte, which must be inflated to be refused."""
    top_level = bytes(LARGEST * LARGEST)
    return {
        "ktx2-zstd-complete-16384-bc7.ktx2": (ktx.ktx2_file(ktx.VK_BC7_UNORM, LARGEST, LARGEST, [ktx.zstd(top_level, 1)],
                                                            scheme=ktx.SCHEME_ZSTD, entries=[(0, None, len(top_level))]),
                                              loads(LARGEST, LARGEST)),
        "ktx2-zstd-16384-rgba8.ktx2": (ktx2_repeating(ktx.VK_R8G8B8A8_UNORM, LARGEST, 4, ktx.SCHEME_ZSTD),
                                       loads(LARGEST, LARGEST)),
        "ktx2-zlib-16384-rgba8.ktx2": (ktx2_repeating(ktx.VK_R8G8B8A8_UNORM, LARGEST, 4, ktx.SCHEME_ZLIB),
                                       loads(LARGEST, LARGEST)),
        "ktx2-zlib-1GB-ends-early.ktx2": (ktx2_repeating(ktx.VK_R8G8B8A8_UNORM, LARGEST, 4, ktx.SCHEME_ZLIB,
                                                         inflated=(1 << 30) - (1 << 20)),
                                          refused("ends after 1072693248 of its 1073741824 bytes")),
        "ktx2-zstd-16384-rgba32f.ktx2": (ktx2_repeating(ktx.VK_R32G32B32A32_SFLOAT, LARGEST, 16, ktx.SCHEME_ZSTD),
                                         loads(LARGEST, LARGEST)),
        "cube-ktx2-zstd-4096-rgba32f.ktx2": (ktx2_repeating(ktx.VK_R32G32B32A32_SFLOAT, 4096, 16, ktx.SCHEME_ZSTD,
                                                            faces=6), loads(4096, 4096)),
        "cube-ktx2-zstd-8192-rgba32f.ktx2": (ktx2_repeating(ktx.VK_R32G32B32A32_SFLOAT, 8192, 16, ktx.SCHEME_ZSTD,
                                                            faces=6), refused("decode budget")),
        "arithmetic-claims-16384.jpg": (arithmetic(claiming(jpeg_bytes(small_picture()), LARGEST, LARGEST)),
                                        loads(LARGEST, LARGEST)),
    }


def zero_png(side, colour_type, depth, interlaced=False, surplus=0):
    """A valid side x side PNG whose rows are all zeros (filter type None), compressed a
    megabyte at a time so that the gigabytes it inflates to never sit in memory, with
    `surplus` zero bytes of image data after the rows."""
    bits = png.CHANNELS[colour_type] * depth
    passes = png.ADAM7 if interlaced else [(0, 0, 1, 1)]
    size = surplus
    for x0, y0, dx, dy in passes:
        width, height = max(0, (side - x0 + dx - 1) // dx), max(0, (side - y0 + dy - 1) // dy)
        if width:
            size += height * (1 + (width * bits + 7) // 8)
    compressor = zlib.compressobj(9)
    block = bytes(1 << 20)
    parts = [compressor.compress(block) for _ in range(size // len(block))]
    parts += [compressor.compress(bytes(size % len(block))), compressor.flush()]
    return png.file_bytes(side, side, colour_type, depth, b"".join(parts), interlaced=interlaced)


def large_png_files():
    """Name -> (bytes, expected outcome): valid PNG files of a gigabyte of pixels or more, plain,
    Adam7 and with surplus image data, measured by the benchmark only (beside libpng)."""
    files = {}
    for depth in (8, 16):
        files[f"png-16384-rgba{depth}.png"] = zero_png(LARGEST, 6, depth)
        files[f"png-16384-rgba{depth}-surplus.png"] = zero_png(LARGEST, 6, depth, surplus=1 << 20)
        files[f"png-16384-rgba{depth}-adam7.png"] = zero_png(LARGEST, 6, depth, interlaced=True)
    return {name: (data, loads(LARGEST, LARGEST)) for name, data in files.items()}


LARGE_PNG = ["png-16384-rgba8.png", "png-16384-rgba8-surplus.png", "png-16384-rgba8-adam7.png",
             "png-16384-rgba16.png", "png-16384-rgba16-surplus.png", "png-16384-rgba16-adam7.png"]


def main(folder):
    os.makedirs(folder, exist_ok=True)
    files = {**hostile_files(), **complete_large_files(), **unbounded_files(), **large_png_files()}
    for name, (data, _) in files.items():
        with open(os.path.join(folder, name), "wb") as out:
            out.write(data)
    print(f"wrote {len(files)} files under {folder}")


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "hostile")
