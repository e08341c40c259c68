"""Builds TGA and DDS files byte by byte, so every header field, packet and row layout the
loaders read can be chosen. Run as a script to write the fuzzers' seed corpora:

    python3 tests/texture/tga_dds_images.py fuzz/corpus
"""
import os
import random
import struct
import sys

# ---------------------------------------------------------------- TGA

TGA_TOP_TO_BOTTOM = 0x20
TGA_RIGHT_TO_LEFT = 0x10


def value_bytes(depth):
    """Bytes of one stored TGA value of the given bit depth."""
    return (depth + 7) // 8


def random_values(rng, count, depth, index_limit=256):
    """count stored values in stretches of repeats (so run-length packets have runs to find,
    some longer than one packet and most crossing row ends), as a list of byte strings."""
    values = []
    while len(values) < count:
        if depth == 8:
            value = bytes([rng.randrange(index_limit)])
        else:
            value = bytes(rng.randrange(256) for _ in range(value_bytes(depth)))
        repeat = rng.choice([1, 1, 1, 2, 3, 5, 40, 150])
        values.extend([value] * repeat)
    return values[:count]


def rle_packets(values, row_width=None):
    """Run-length encodes stored values: run packets for repeats, raw packets for the rest,
    at most 128 values each. Packets cross row ends unless row_width is given."""
    if row_width is not None:
        return b"".join(rle_packets(values[start:start + row_width])
                        for start in range(0, len(values), row_width))
    out = bytearray()
    i = 0
    while i < len(values):
        run = 1
        while i + run < len(values) and run < 128 and values[i + run] == values[i]:
            run += 1
        if run >= 2:
            out.append(0x80 | (run - 1))
            out += values[i]
            i += run
            continue
        start = i
        while i < len(values) and i - start < 128 and (i + 1 >= len(values) or values[i + 1] != values[i]):
            i += 1
        out.append(i - start - 1)
        for value in values[start:i]:
            out += value
    return bytes(out)


def tga(image_type, depth, width, height, values, descriptor=0, colour_map=b"", map_entries=0,
        map_entry_size=0, image_id=b"", packets_cross_rows=True, colour_map_type=None):
    """A TGA file: 18-byte header, image ID, colour map, then the values (run-length
    encoded for types 9 to 11). The colour-map type says a map is present for types 1 and 9
    unless given."""
    if colour_map_type is None:
        colour_map_type = 1 if image_type in (1, 9) else 0
    header = struct.pack("<BBBHHBHHHHBB", len(image_id), colour_map_type, image_type, 0, map_entries,
                         map_entry_size, 0, 0, width, height, depth, descriptor)
    if image_type >= 9:
        pixels = rle_packets(values, None if packets_cross_rows else width)
    else:
        pixels = b"".join(values)
    return header + image_id + colour_map + pixels


def random_tga(rng, image_type, depth, width, height, descriptor=0, map_entry_size=0, map_entries=0,
               image_id=b"", packets_cross_rows=True):
    colour_map = b""
    if image_type in (1, 9):
        colour_map = bytes(rng.randrange(256) for _ in range(map_entries * value_bytes(map_entry_size)))
    limit = map_entries if image_type in (1, 9) else 256
    values = random_values(rng, width * height, depth, limit)
    return tga(image_type, depth, width, height, values, descriptor, colour_map, map_entries, map_entry_size,
               image_id, packets_cross_rows)


# ---------------------------------------------------------------- DDS

DDSD_CAPS, DDSD_HEIGHT, DDSD_WIDTH, DDSD_PITCH = 0x1, 0x2, 0x4, 0x8
DDSD_PIXELFORMAT, DDSD_MIPMAPCOUNT, DDSD_LINEARSIZE, DDSD_DEPTH = 0x1000, 0x20000, 0x80000, 0x800000
DDPF_ALPHAPIXELS, DDPF_ALPHA, DDPF_FOURCC, DDPF_RGB, DDPF_LUMINANCE = 0x1, 0x2, 0x4, 0x40, 0x20000
DDSCAPS_TEXTURE = 0x1000


def dds_header(width, height, pixel_flags, bit_count=0, masks=(0, 0, 0, 0), fourcc=b"\0\0\0\0", flags=0,
               pitch_or_linear_size=0, depth=0, mipmap_count=0):
    """Magic and the 124-byte header."""
    flags |= DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH | DDSD_PIXELFORMAT
    out = b"DDS " + struct.pack("<7I", 124, flags, height, width, pitch_or_linear_size, depth, mipmap_count)
    out += bytes(44)
    out += struct.pack("<II4s5I", 32, pixel_flags, fourcc, bit_count, *masks)
    out += struct.pack("<5I", DDSCAPS_TEXTURE, 0, 0, 0, 0)
    assert len(out) == 128
    return out


def uncompressed_dds(rng, width, height, pixel_flags, bit_count, masks, with_pitch=True, levels=1):
    """A DDS file of random uncompressed rows; with_pitch stores them unpadded and says so
    in the header, otherwise each row is padded to a multiple of 4 bytes. levels above 1
    add that many mipmap levels in all, each half the size of the one before."""
    data = bytearray()
    w, h = width, height
    for _ in range(levels):
        row_bytes = w * bit_count // 8
        stride = row_bytes if with_pitch else (row_bytes + 3) // 4 * 4
        data += b"".join(bytes(rng.randrange(256) for _ in range(row_bytes)) + bytes(stride - row_bytes)
                         for _ in range(h))
        w, h = max(w // 2, 1), max(h // 2, 1)
    row_bytes = width * bit_count // 8
    flags = (DDSD_PITCH if with_pitch else 0) | (DDSD_MIPMAPCOUNT if levels > 1 else 0)
    header = dds_header(width, height, pixel_flags, bit_count, masks, flags=flags,
                        pitch_or_linear_size=row_bytes if with_pitch else 0,
                        mipmap_count=levels if levels > 1 else 0)
    return header + bytes(data)


def compressed_dds(rng, fourcc, width, height, levels, alpha_flag=False):
    """A DDS file of random S3TC blocks with a chain of the given number of levels."""
    block_size = 8 if fourcc == b"DXT1" else 16
    data = bytearray()
    w, h = width, height
    for _ in range(levels):
        data += bytes(rng.randrange(256) for _ in range(((w + 3) // 4) * ((h + 3) // 4) * block_size))
        w, h = max(w // 2, 1), max(h // 2, 1)
    top = ((width + 3) // 4) * ((height + 3) // 4) * block_size
    flags = DDSD_LINEARSIZE | (DDSD_MIPMAPCOUNT if levels > 1 else 0)
    pixel_flags = DDPF_FOURCC | (DDPF_ALPHAPIXELS if alpha_flag else 0)
    return dds_header(width, height, pixel_flags, fourcc=fourcc, flags=flags, pitch_or_linear_size=top,
                      mipmap_count=levels if levels > 1 else 0) + bytes(data)


# ---------------------------------------------------------------- seeds

def seed_files():
    """The fuzzers' seeds: file name under the corpus folder and bytes."""
    rng = random.Random(20240611)
    return {
        "tga/mapped-24.tga": random_tga(rng, 1, 8, 5, 3, map_entry_size=24, map_entries=6, image_id=b"seed"),
        "tga/mapped-16-rle.tga": random_tga(rng, 9, 8, 7, 4, TGA_TOP_TO_BOTTOM, 16, 9),
        "tga/mapped-32.tga": random_tga(rng, 1, 8, 4, 4, map_entry_size=32, map_entries=4),
        "tga/truecolour-16.tga": random_tga(rng, 2, 16, 6, 2),
        "tga/truecolour-24.tga": random_tga(rng, 2, 24, 5, 3, TGA_RIGHT_TO_LEFT),
        "tga/truecolour-32-rle.tga": random_tga(rng, 10, 32, 9, 5, TGA_TOP_TO_BOTTOM),
        "tga/truecolour-24-rle.tga": random_tga(rng, 10, 24, 3, 7),
        "tga/grey.tga": random_tga(rng, 3, 8, 4, 3),
        "tga/grey-rle.tga": random_tga(rng, 11, 8, 11, 3, TGA_TOP_TO_BOTTOM | TGA_RIGHT_TO_LEFT),
        "dds/dxt1.dds": compressed_dds(rng, b"DXT1", 8, 8, 4),
        "dds/dxt1-alpha.dds": compressed_dds(rng, b"DXT1", 5, 3, 1, alpha_flag=True),
        "dds/dxt3.dds": compressed_dds(rng, b"DXT3", 4, 8, 4),
        "dds/dxt5.dds": compressed_dds(rng, b"DXT5", 8, 4, 4),
        "dds/bgr24.dds": uncompressed_dds(rng, 3, 2, DDPF_RGB, 24, (0xFF0000, 0xFF00, 0xFF, 0), with_pitch=False),
        "dds/bgra32.dds": uncompressed_dds(rng, 2, 2, DDPF_RGB | DDPF_ALPHAPIXELS, 32,
                                           (0xFF0000, 0xFF00, 0xFF, 0xFF000000)),
        "dds/rgb565.dds": uncompressed_dds(rng, 3, 3, DDPF_RGB, 16, (0xF800, 0x07E0, 0x001F, 0)),
        "dds/luminance8.dds": uncompressed_dds(rng, 5, 2, DDPF_LUMINANCE, 8, (0xFF, 0, 0, 0)),
        "dds/alpha8.dds": uncompressed_dds(rng, 4, 2, DDPF_ALPHA, 8, (0, 0, 0, 0xFF)),
    }


def write_seeds(corpus):
    seeds = seed_files()
    for name, data in seeds.items():
        path = os.path.join(corpus, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as out:
            out.write(data)
    print(f"wrote {len(seeds)} seeds under {corpus}")


if __name__ == "__main__":
    write_seeds(sys.argv[1] if len(sys.argv) > 1 else "fuzz/corpus")
