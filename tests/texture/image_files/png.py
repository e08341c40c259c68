"""PNG files built chunk by chunk: every colour type and bit depth, Adam7 interlacing, all
five row filters and optional tRNS chunks, which Pillow cannot all write."""
import struct
import zlib

from .header import Header

SIGNATURE = b"\x89PNG\r\n\x1a\n"
IHDR = Header(">", ("width", "I"), ("height", "I"), ("bit_depth", "B"), ("colour_type", "B"),
              ("compression", "B"), ("filter", "B"), ("interlace", "B"))
# Where the IHDR payload starts: after the signature and the chunk's length and type.
IHDR_OFFSET = len(SIGNATURE) + 8

CHANNELS = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}

# Adam7 passes: (first column, first row, column step, row step).
ADAM7 = [(0, 0, 8, 8), (4, 0, 8, 8), (0, 4, 4, 8), (2, 0, 4, 4), (0, 2, 2, 4), (1, 0, 2, 2), (0, 1, 1, 2)]


def chunk(kind, payload):
    body = kind + payload
    return struct.pack(">I", len(payload)) + body + struct.pack(">I", zlib.crc32(body))


def file_bytes(width, height, colour_type, depth, idat, interlaced=False, extra_chunks=b""):
    """A whole file: IHDR, the extra chunks, one IDAT chunk of the compressed data, IEND."""
    header = IHDR.pack(width=width, height=height, bit_depth=depth, colour_type=colour_type,
                       interlace=1 if interlaced else 0)
    return SIGNATURE + chunk(b"IHDR", header) + extra_chunks + chunk(b"IDAT", idat) + chunk(b"IEND", b"")


def read_ihdr(data):
    """The IHDR fields of a file's first bytes."""
    return IHDR.read(data, IHDR_OFFSET)


def _pack(samples, depth):
    """One row of sample values in the file's layout."""
    if depth == 16:
        return b"".join(struct.pack(">H", s) for s in samples)
    if depth == 8:
        return bytes(samples)
    out = bytearray((len(samples) * depth + 7) // 8)
    for i, sample in enumerate(samples):
        bit = i * depth
        out[bit // 8] |= sample << (8 - depth - bit % 8)
    return bytes(out)


def _paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def _filter(kind, row, previous, bpp):
    out = bytearray([kind])
    for i, value in enumerate(row):
        left = row[i - bpp] if i >= bpp else 0
        up = previous[i]
        corner = previous[i - bpp] if i >= bpp else 0
        predictor = (0, left, up, (left + up) // 2, _paeth(left, up, corner))[kind]
        out.append((value - predictor) & 0xFF)
    return bytes(out)


def _filtered_rows(rows, bpp, first_filter):
    data = bytearray()
    previous = bytes(len(rows[0])) if rows else b""
    for index, row in enumerate(rows):
        data += _filter((first_filter + index) % 5, row, previous, bpp)
        previous = row
    return data



def encode(width, height, colour_type, depth, pixels, palette=None, transparency=None, interlaced=False):
    """A file of pixels: rows top first, each a list of pixels, each a tuple of sample values."""
    channels = CHANNELS[colour_type]
    bpp = max(1, channels * depth // 8)
    passes = ADAM7 if interlaced else [(0, 0, 1, 1)]
    data = bytearray()
    for number, (x0, y0, dx, dy) in enumerate(passes):
        rows = []
        for y in range(y0, height, dy):
            samples = [s for x in range(x0, width, dx) for s in pixels[y][x]]
            if samples:
                rows.append(_pack(samples, depth))
        data += _filtered_rows(rows, bpp, number)
    extra_chunks = b""
    if palette is not None:
        extra_chunks += chunk(b"PLTE", bytes(v for entry in palette for v in entry))
    if transparency is not None:
        extra_chunks += chunk(b"tRNS", transparency)
    return file_bytes(width, height, colour_type, depth, zlib.compress(bytes(data), 9), interlaced, extra_chunks)
