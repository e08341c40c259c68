"""Windows bitmaps with the 40-byte info header, of every depth our loader reads and with
both run-length codings, including delta escapes."""
from .header import Header

FILE_HEADER = Header("<", ("signature", "2s"), ("file_size", "I"), ("reserved1", "H"), ("reserved2", "H"),
                     ("pixel_offset", "I"))
INFO_HEADER = Header("<", ("header_size", "I"), ("width", "i"), ("height", "i"), ("planes", "H"),
                     ("bit_count", "H"), ("compression", "I"), ("image_size", "I"), ("x_pixels_per_metre", "i"),
                     ("y_pixels_per_metre", "i"), ("colours_used", "I"), ("colours_important", "I"))
HEADERS_SIZE = FILE_HEADER.size + INFO_HEADER.size

# 72 dots per inch, the resolution writers put in when they have no better one.
PIXELS_PER_METRE_AT_72_DPI = 2835

RLE8, RLE4 = 1, 2


def file_bytes(width, height, bits, pixel_data, palette=(), compression=0, top_down=False, colours_used=0):
    """A whole file. palette: (red, green, blue) triples; pixel_data: the bytes after the palette."""
    palette_bytes = b"".join(bytes((b, g, r, 0)) for r, g, b in palette)
    offset = HEADERS_SIZE + len(palette_bytes)
    file_header = FILE_HEADER.pack(signature=b"BM", file_size=offset + len(pixel_data), pixel_offset=offset)
    info_header = INFO_HEADER.pack(header_size=INFO_HEADER.size, width=width, height=-height if top_down else height,
                                   planes=1, bit_count=bits, compression=compression, image_size=len(pixel_data),
                                   x_pixels_per_metre=PIXELS_PER_METRE_AT_72_DPI,
                                   y_pixels_per_metre=PIXELS_PER_METRE_AT_72_DPI, colours_used=colours_used)
    return file_header + info_header + palette_bytes + pixel_data


def read_headers(data):
    """The fields of both headers in one dictionary, or None when the file is shorter than them."""
    if len(data) < HEADERS_SIZE:
        return None
    return {**FILE_HEADER.read(data), **INFO_HEADER.read(data, FILE_HEADER.size)}


def patch_info(buffer, name, value):
    """Overwrites one field of the info header of a whole file held in a bytearray."""
    INFO_HEADER.patch(buffer, name, value, FILE_HEADER.size)


def pad_row(row):
    return bytes(row) + bytes(-len(row) % 4)


def pack_indices(row, bits):
    """Palette indices packed highest bits first, the row padded to 4 bytes."""
    per_byte = 8 // bits
    packed = bytearray()
    for start in range(0, len(row), per_byte):
        byte = 0
        for i, index in enumerate(row[start:start + per_byte]):
            byte |= index << (8 - bits * (i + 1))
        packed.append(byte)
    return pad_row(packed)


def uncompressed(rows, bits):
    """Pixel data of file rows: palette indices for 8 bits or less, else (r, g, b[, a]) tuples."""
    data = bytearray()
    for row in rows:
        if bits <= 8:
            data += pack_indices(row, bits)
        elif bits == 24:
            data += pad_row(b"".join(bytes((b, g, r)) for r, g, b in row))
        else:
            data += b"".join(bytes((b, g, r, a)) for r, g, b, a in row)
    return bytes(data)


def _run_length(row, start, four_bit):
    """How many pixels from start an encoded run can cover (RLE4 runs alternate two indices)."""
    limit = min(len(row), start + 255)
    end = start + 1
    while end < limit:
        expected = row[start + (end - start) % 2] if four_bit and start + 1 < len(row) else row[start]
        if row[end] != expected:
            break
        end += 1
    return end - start


def _absolute(pixels, four_bit):
    out = bytearray((0, len(pixels)))
    if four_bit:
        pairs = pixels + [0] * (len(pixels) % 2)
        out += bytes((pairs[i] << 4) | pairs[i + 1] for i in range(0, len(pairs), 2))
    else:
        out += bytes(pixels)
    return out + bytes(len(out) % 2)


def _encoded(row, start, count, four_bit):
    if four_bit:
        second = row[start + 1] if count > 1 else 0
        return bytes((count, (row[start] << 4) | second))
    return bytes((count, row[start]))


def apply_skips(rows, skips):
    """Rows with index 0 wherever the delta escapes of skips pass over pixels.

    skips maps a file row to (column, dx, dy): at that column a delta escape moves dx right
    and dy rows up, the column being kept. Skips must not chain or overlap.
    """
    rows = [list(row) for row in rows]
    for r, (column, dx, dy) in skips.items():
        if dy == 0:
            rows[r][column:column + dx] = [0] * len(rows[r][column:column + dx])
            continue
        rows[r][column:] = [0] * len(rows[r][column:])
        for passed in range(r + 1, r + dy):
            rows[passed] = [0] * len(rows[passed])
        rows[r + dy][:column + dx] = [0] * len(rows[r + dy][:column + dx])
    return rows


def run_length(rows, four_bit, skips=None, end_with_line=True):
    """An RLE8 or RLE4 stream for file rows of palette indices, with the delta escapes of
    skips (see apply_skips). Without end_with_line the last row ends at the end-of-bitmap
    escape alone."""
    skips = dict(skips or {})
    out = bytearray()
    r = 0
    x = 0
    while r < len(rows):
        row = rows[r]
        skip = skips.get(r)
        stop = skip[0] if skip and x <= skip[0] else len(row)
        while x < stop:
            count = min(_run_length(row, x, four_bit), stop - x)
            if count >= 3 or stop - x < 3:
                out += _encoded(row, x, count, four_bit)
                x += count
                continue
            end = x
            while end < stop and end - x < 255 and (end - x < 3 or _run_length(row, end, four_bit) < 3):
                end += 1
            out += _absolute(list(row[x:end]), four_bit)
            x = end
        if skip and stop == skip[0]:
            column, dx, dy = skips.pop(r)
            out += bytes((0, 2, dx, dy))
            x = column + dx
            r += dy
            continue
        if r == len(rows) - 1 and not end_with_line:
            break
        out += b"\x00\x00"
        r += 1
        x = 0
    return bytes(out + b"\x00\x01")


def random_palette(rng, count, first_black=False):
    palette = [(rng.randrange(256), rng.randrange(256), rng.randrange(256)) for _ in range(count)]
    if first_black:
        palette[0] = (0, 0, 0)
    return palette


def runny_rows(rng, width, height, colours):
    """Rows with long runs, alternating pairs and noise, so every kind of RLE packet occurs."""
    rows = []
    for _ in range(height):
        row = []
        while len(row) < width:
            kind = rng.randrange(3)
            length = rng.randrange(1, 12)
            if kind == 0:
                row += [rng.randrange(colours)] * length
            elif kind == 1:
                a, b = rng.randrange(colours), rng.randrange(colours)
                row += [a, b] * length
            else:
                row += [rng.randrange(colours) for _ in range(length)]
        rows.append(row[:width])
    return rows
