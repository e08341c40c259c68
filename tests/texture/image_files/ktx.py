"""KTX 1 and KTX 2 files built field by field, with the level index and level sizes as given
(right or wrong), and KTX 2 levels supercompressed by the zstd tool or zlib."""
import struct
import subprocess
import zlib

from .header import Header

KTX1_IDENTIFIER = b"\xabKTX 11\xbb\r\n\x1a\n"
KTX2_IDENTIFIER = b"\xabKTX 20\xbb\r\n\x1a\n"

KTX1_HEADER = Header("<", ("identifier", "12s"), ("endianness", "I"), ("gl_type", "I"), ("gl_type_size", "I"),
                     ("gl_format", "I"), ("gl_internal_format", "I"), ("gl_base_internal_format", "I"),
                     ("width", "I"), ("height", "I"), ("depth", "I"), ("array_elements", "I"), ("faces", "I"),
                     ("levels", "I"), ("key_value_bytes", "I"))
KTX2_HEADER = Header("<", ("identifier", "12s"), ("vk_format", "I"), ("type_size", "I"), ("width", "I"),
                     ("height", "I"), ("depth", "I"), ("layers", "I"), ("faces", "I"), ("levels", "I"),
                     ("scheme", "I"), ("dfd_offset", "I"), ("dfd_length", "I"), ("kvd_offset", "I"),
                     ("kvd_length", "I"), ("sgd_offset", "Q"), ("sgd_length", "Q"))
LEVEL_ENTRY = struct.Struct("<QQQ")

GL_UNSIGNED_BYTE, GL_RGBA, GL_RGBA8 = 0x1401, 0x1908, 0x8058
GL_COMPRESSED_RGBA_S3TC_DXT5 = 0x83F3
VK_R8G8B8A8_UNORM, VK_R32G32B32A32_SFLOAT, VK_BC1_RGB_UNORM, VK_BC7_UNORM = 37, 109, 131, 145
SCHEME_NONE, SCHEME_ZSTD, SCHEME_ZLIB = 0, 2, 3


def key_value_data(pairs):
    """Each entry: its size, the key, a NUL, the value with its NUL, padding to 4 bytes."""
    data = b""
    for key, value in pairs:
        entry = key.encode() + b"\0" + value.encode() + b"\0"
        data += struct.pack("<I", len(entry)) + entry + bytes(-len(entry) % 4)
    return data


def ktx1_file(width, height, levels_data, gl_type=GL_UNSIGNED_BYTE, gl_format=GL_RGBA,
              gl_internal_format=GL_RGBA8, faces=1, array_elements=0, levels=None, image_sizes=None,
              key_values=()):
    """A little-endian KTX 1 file: each level's stated size (its byte count unless given), then its bytes."""
    key_values = key_value_data(key_values)
    header = KTX1_HEADER.pack(identifier=KTX1_IDENTIFIER, endianness=0x04030201, gl_type=gl_type, gl_type_size=1,
                              gl_format=gl_format, gl_internal_format=gl_internal_format,
                              gl_base_internal_format=GL_RGBA, width=width, height=height, faces=faces,
                              array_elements=array_elements,
                              levels=len(levels_data) if levels is None else levels,
                              key_value_bytes=len(key_values))
    body = key_values
    for index, data in enumerate(levels_data):
        size = len(data) if image_sizes is None else image_sizes[index]
        body += struct.pack("<I", size) + data + bytes(-len(data) % 4)
    return header + body


def zstd(data, level=19):
    return subprocess.run(["zstd", "-q", "-c", f"-{level}"], input=data, capture_output=True, check=True).stdout


def zstd_repeating(byte, size, window_log=23):
    """A Zstandard frame of `size` copies of one byte, written as run-length blocks of up to
    128 KiB (4 bytes each: the most any Zstandard data inflates), without a checksum."""
    block_size = 128 << 10
    frame = struct.pack("<IBBQ", 0xFD2FB528, 0xC0, (window_log - 10) << 3, size)
    blocks = []
    while size > 0 or not blocks:
        run = min(size, block_size)
        size -= run
        header = (1 if size == 0 else 0) | 1 << 1 | run << 3
        blocks.append(struct.pack("<I", header)[:3] + bytes([byte]))
    return frame + b"".join(blocks)


def zlib_repeating(byte, size):
    """A zlib stream of `size` copies of one byte, compressed a megabyte at a time."""
    compressor = zlib.compressobj(9)
    chunk = bytes([byte]) * (1 << 20)
    pieces = [compressor.compress(chunk) for _ in range(size >> 20)]
    pieces.append(compressor.compress(chunk[:size & ((1 << 20) - 1)]))
    return b"".join(pieces) + compressor.flush()


def ktx2_file(vk_format, width, height, levels_data, scheme=SCHEME_NONE, faces=1, layers=0, levels=None,
              entries=None, color_model=1, key_values=(), global_data=b""):
    """A KTX 2 file: levels_data holds each level's bytes, supercompressed here by the scheme
    unless entries is given. entries then replaces the level index as (offset, length,
    uncompressed length) triples, offsets counted from the first level's start (a length of None
    is the data's), and
    levels_data is stored as it is. global_data is the supercompression global data (BasisLZ)."""
    count = len(levels_data) if levels is None else levels
    index_size = LEVEL_ENTRY.size * max(count, 1)
    dfd_offset = KTX2_HEADER.size + index_size
    dfd = struct.pack("<IIIBBBB", 28, 0, 2 | 24 << 16, color_model, 1, 1, 0) + bytes(12)
    key_values = key_value_data(key_values)
    kvd_offset = dfd_offset + len(dfd)
    sgd_offset = kvd_offset + len(key_values)
    sgd_offset += -sgd_offset % 8
    data_start = sgd_offset + len(global_data)
    data_start += -data_start % 16
    index = b""
    body = b""
    for position, level in enumerate(levels_data):
        data = level if entries is not None else zstd(level) if scheme == SCHEME_ZSTD \
            else zlib_data(level) if scheme == SCHEME_ZLIB else level
        entry = (data_start + len(body), len(data), len(level)) if entries is None else \
            (data_start + entries[position][0], len(data) if entries[position][1] is None else entries[position][1],
             entries[position][2])
        index += LEVEL_ENTRY.pack(*entry)
        body += data + bytes(-len(data) % 16)
    header = KTX2_HEADER.pack(identifier=KTX2_IDENTIFIER, vk_format=vk_format, type_size=1, width=width,
                              height=height, faces=faces, layers=layers, levels=count, scheme=scheme,
                              dfd_offset=dfd_offset, dfd_length=len(dfd),
                              kvd_offset=kvd_offset if key_values else 0, kvd_length=len(key_values),
                              sgd_offset=sgd_offset if global_data else 0, sgd_length=len(global_data))
    head = header + index.ljust(index_size, b"\0") + dfd + key_values
    head += bytes(-len(head) % 8) + global_data if global_data else b""
    return head + bytes(data_start - len(head)) + body


def zlib_data(data):
    return zlib.compress(data, 9)
