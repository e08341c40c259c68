"""DDS files built field by field: uncompressed layouts of any masks, with or without a
stated pitch, and S3TC blocks, each with an optional mipmap chain."""
from .header import Header

# The magic and the 124-byte header with its 32-byte pixel format, as one table.
HEADER = Header("<", ("magic", "4s"), ("size", "I"), ("flags", "I"), ("height", "I"), ("width", "I"),
                ("pitch_or_linear_size", "I"), ("depth", "I"), ("mipmap_count", "I"), ("reserved1", "44s"),
                ("pixel_format_size", "I"), ("pixel_flags", "I"), ("fourcc", "4s"), ("bit_count", "I"),
                ("red_mask", "I"), ("green_mask", "I"), ("blue_mask", "I"), ("alpha_mask", "I"),
                ("caps", "I"), ("caps2", "I"), ("caps3", "I"), ("caps4", "I"), ("reserved2", "I"))
HEADER_SIZE_FIELD = 124
PIXEL_FORMAT_SIZE_FIELD = 32

DDSD_CAPS, DDSD_HEIGHT, DDSD_WIDTH, DDSD_PITCH = 0x1, 0x2, 0x4, 0x8
DDSD_PIXELFORMAT, DDSD_MIPMAPCOUNT, DDSD_LINEARSIZE, DDSD_DEPTH = 0x1000, 0x20000, 0x80000, 0x800000
DDPF_ALPHAPIXELS, DDPF_ALPHA, DDPF_FOURCC, DDPF_PALETTEINDEXED8, DDPF_RGB = 0x1, 0x2, 0x4, 0x20, 0x40
DDPF_LUMINANCE = 0x20000
DDSCAPS_TEXTURE = 0x1000
DDSCAPS2_VOLUME = 0x200000


def header(width, height, pixel_flags, bit_count=0, masks=(0, 0, 0, 0), fourcc=b"\0\0\0\0", flags=0,
               pitch_or_linear_size=0, depth=0, mipmap_count=0, caps2=0):
    """Magic and the 124-byte header."""
    red, green, blue, alpha = masks
    return HEADER.pack(magic=b"DDS ", size=HEADER_SIZE_FIELD,
                       flags=flags | DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH | DDSD_PIXELFORMAT,
                       height=height, width=width, pitch_or_linear_size=pitch_or_linear_size, depth=depth,
                       mipmap_count=mipmap_count, pixel_format_size=PIXEL_FORMAT_SIZE_FIELD, pixel_flags=pixel_flags,
                       fourcc=fourcc, bit_count=bit_count, red_mask=red, green_mask=green, blue_mask=blue,
                       alpha_mask=alpha, caps=DDSCAPS_TEXTURE, caps2=caps2)


def uncompressed_file(rng, width, height, pixel_flags, bit_count, masks, with_pitch=True, levels=1):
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
    return header(width, height, pixel_flags, bit_count, masks, flags=flags,
                  pitch_or_linear_size=row_bytes if with_pitch else 0,
                  mipmap_count=levels if levels > 1 else 0) + bytes(data)


def compressed_file(rng, fourcc, width, height, levels, alpha_flag=False):
    """A DDS file of random S3TC blocks with a chain of the given number of levels."""
    block_size = 8 if fourcc == b"DXT1" else 16
    data = bytearray()
    w, h = width, height
    for _ in range(levels):
        data += bytes(rng.randrange(256) for _ in range(((w + 3) // 4) * ((h + 3) // 4) * block_size))
        w, h = max(w // 2, 1), max(h // 2, 1)
    top_level_size = ((width + 3) // 4) * ((height + 3) // 4) * block_size
    flags = DDSD_LINEARSIZE | (DDSD_MIPMAPCOUNT if levels > 1 else 0)
    pixel_flags = DDPF_FOURCC | (DDPF_ALPHAPIXELS if alpha_flag else 0)
    return header(width, height, pixel_flags, fourcc=fourcc, flags=flags, pitch_or_linear_size=top_level_size,
                  mipmap_count=levels if levels > 1 else 0) + bytes(data)




# The 20-byte header after the FourCC "DX10".
DX10_HEADER = Header("<", ("dxgi_format", "I"), ("resource_dimension", "I"), ("misc_flag", "I"),
                     ("array_size", "I"), ("misc_flags2", "I"))
DIMENSION_TEXTURE1D, DIMENSION_TEXTURE2D, DIMENSION_TEXTURE3D = 2, 3, 4
MISC_TEXTURECUBE = 0x4

# DXGI numbers of the block formats, with each block's size.
DXGI_BLOCKS = {71: 8, 74: 16, 77: 16, 80: 8, 81: 8, 83: 16, 84: 16, 95: 16, 96: 16, 98: 16, 99: 16}


def random_chain(rng, width, height, levels, block_size):
    """Random blocks for a chain of the given number of levels."""
    data = bytearray()
    w, h = width, height
    for _ in range(levels):
        data += bytes(rng.randrange(256) for _ in range(((w + 3) // 4) * ((h + 3) // 4) * block_size))
        w, h = max(w // 2, 1), max(h // 2, 1)
    return bytes(data)


def legacy_block_file(fourcc, width, height, levels, chain, alpha_flag=False):
    """A DDS file under the old header holding the given chain of blocks for a FourCC."""
    flags = DDSD_LINEARSIZE | (DDSD_MIPMAPCOUNT if levels > 1 else 0)
    pixel_flags = DDPF_FOURCC | (DDPF_ALPHAPIXELS if alpha_flag else 0)
    return header(width, height, pixel_flags, fourcc=fourcc, flags=flags, mipmap_count=levels if levels > 1 else 0) \
        + chain


def volume_block_file(rng, fourcc, width, height, depth, levels):
    """A DDS volume of random blocks under the old header: level i holds max(1, depth >> i)
    slices of that level's size."""
    block_size = 8 if fourcc == b"DXT1" else 16
    data = bytearray()
    for level in range(levels):
        w, h = max(width >> level, 1), max(height >> level, 1)
        slice_bytes = ((w + 3) // 4) * ((h + 3) // 4) * block_size
        data += bytes(rng.randrange(256) for _ in range(slice_bytes * max(depth >> level, 1)))
    return header(width, height, DDPF_FOURCC, fourcc=fourcc, flags=DDSD_DEPTH | DDSD_MIPMAPCOUNT, depth=depth,
                  mipmap_count=levels, caps2=DDSCAPS2_VOLUME) + bytes(data)


def d3d_format_file(code, width, height, data):
    """A DDS file under the old header whose FourCC field holds a numeric D3D format code."""
    return header(width, height, DDPF_FOURCC, fourcc=bytes([code, 0, 0, 0])) + data


def dx10_file(dxgi_format, width, height, data, levels=1, dimension=DIMENSION_TEXTURE2D, misc_flag=0,
              array_size=1):
    """A DDS file with the DX10 header and the given data after it."""
    flags = DDSD_MIPMAPCOUNT if levels > 1 else 0
    return header(width, height, DDPF_FOURCC, fourcc=b"DX10", flags=flags, mipmap_count=levels if levels > 1 else 0) \
        + DX10_HEADER.pack(dxgi_format=dxgi_format, resource_dimension=dimension, misc_flag=misc_flag,
                           array_size=array_size) + data
