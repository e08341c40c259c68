"""A small PNG writer for the tests: every colour type and bit depth, Adam7 interlacing, all
five row filters and optional tRNS chunks, which Pillow cannot all write. Also the picture
our PNG loader must give for any PNG file, derived from Pillow's decode under our rules."""
import struct
import warnings
import zlib

from PIL import Image

CHANNELS = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}

# Adam7 passes: (first column, first row, column step, row step).
ADAM7 = [(0, 0, 8, 8), (4, 0, 8, 8), (0, 4, 4, 8), (2, 0, 4, 4), (0, 2, 2, 4), (1, 0, 2, 2), (0, 1, 1, 2)]


def _chunk(kind, payload):
    body = kind + payload
    return struct.pack(">I", len(payload)) + body + struct.pack(">I", zlib.crc32(body))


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


def write_png(path, width, height, color_type, depth, pixels, palette=None, transparency=None, interlaced=False):
    """pixels: rows top first, each a list of pixels, each a tuple of sample values."""
    channels = CHANNELS[color_type]
    bpp = max(1, channels * depth // 8)
    header = struct.pack(">IIBBBBB", width, height, depth, color_type, 0, 0, 1 if interlaced else 0)
    passes = ADAM7 if interlaced else [(0, 0, 1, 1)]
    data = bytearray()
    for number, (x0, y0, dx, dy) in enumerate(passes):
        rows = []
        for y in range(y0, height, dy):
            samples = [s for x in range(x0, width, dx) for s in pixels[y][x]]
            if samples:
                rows.append(_pack(samples, depth))
        data += _filtered_rows(rows, bpp, number)
    chunks = [_chunk(b"IHDR", header)]
    if palette is not None:
        chunks.append(_chunk(b"PLTE", bytes(v for entry in palette for v in entry)))
    if transparency is not None:
        chunks.append(_chunk(b"tRNS", transparency))
    chunks.append(_chunk(b"IDAT", zlib.compress(bytes(data), 9)))
    chunks.append(_chunk(b"IEND", b""))
    with open(path, "wb") as file:
        file.write(b"\x89PNG\r\n\x1a\n" + b"".join(chunks))


def header_of(path):
    """(bit depth, colour type) from the IHDR chunk."""
    with open(path, "rb") as file:
        start = file.read(26)
    return start[24], start[25]


def expected_under_our_rules(path):
    """Pillow's decode reduced to what our loader keeps: 8 bits per sample (16-bit samples
    by their high byte), palette colours as RGB, transparency chunks ignored, and only the
    alpha sample of grey with alpha."""
    _, color_type = header_of(path)
    # Pillow warns that palette transparency could become alpha; we drop it on purpose.
    warnings.simplefilter("ignore", UserWarning)
    with Image.open(path) as image:
        image.load()
        if color_type == 0 and image.mode in ("I", "I;16", "I;16B"):
            return Image.frombytes("L", image.size, bytes(v >> 8 for v in image.getdata()))
        if color_type == 0:
            return image.convert("L")
        if color_type == 4:
            return image.getchannel("A")
        if color_type == 6:
            return image.convert("RGBA")
        return image.convert("RGB")
