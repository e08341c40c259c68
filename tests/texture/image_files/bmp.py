"""Windows and OS/2 bitmaps of every info-header version (OS/2 1.x and 2.x, 40-byte, V2 to V5),
of every depth, with bit-field masks and both run-length codings, including delta escapes."""
from .header import Header

FILE_HEADER = Header("<", ("signature", "2s"), ("file_size", "I"), ("reserved1", "H"), ("reserved2", "H"),
                     ("pixel_offset", "I"))
INFO_HEADER = Header("<", ("header_size", "I"), ("width", "i"), ("height", "i"), ("planes", "H"),
                     ("bit_count", "H"), ("compression", "I"), ("image_size", "I"), ("x_pixels_per_metre", "i"),
                     ("y_pixels_per_metre", "i"), ("colours_used", "I"), ("colours_important", "I"))
# OS/2 1.x: 16-bit sizes and 3-byte palette entries.
CORE_HEADER = Header("<", ("header_size", "I"), ("width", "H"), ("height", "H"), ("planes", "H"), ("bit_count", "H"))
# What V2 to V5 add after the 40-byte fields: V2 ends after the blue mask, V3 after alpha.
LATER_FIELDS = Header("<", ("red_mask", "I"), ("green_mask", "I"), ("blue_mask", "I"), ("alpha_mask", "I"),
                      ("colour_space", "4s"), ("end_points", "36s"), ("gamma", "12s"), ("intent", "I"),
                      ("profile_offset", "I"), ("profile_size", "I"), ("reserved", "I"))
HEADERS_SIZE = FILE_HEADER.size + INFO_HEADER.size

CORE_SIZE, WINDOWS_SIZE, V2_SIZE, V3_SIZE, V4_SIZE, V5_SIZE, OS2_SIZE = 12, 40, 52, 56, 108, 124, 64
# Versions by info-header size; OS/2 2.x headers may be any length from 16 to 64.
VERSIONS = {CORE_SIZE: "OS/2 1.x", WINDOWS_SIZE: "40-byte", V2_SIZE: "V2", V3_SIZE: "V3", V4_SIZE: "V4",
            V5_SIZE: "V5"}


def version_name(header_size):
    if header_size in VERSIONS:
        return VERSIONS[header_size]
    return "OS/2 2.x" if 16 <= header_size <= 64 else f"{header_size}-byte"


# 72 dots per inch, the resolution writers put in when they have no better one.
PIXELS_PER_METRE_AT_72_DPI = 2835

RLE8, RLE4, BITFIELDS, JPEG, PNG, ALPHABITFIELDS = 1, 2, 3, 4, 5, 6
# 16 bits without masks.
FIVE_FIVE_FIVE = (0x7C00, 0x03E0, 0x001F, 0)


def _trailing_masks(header_size, compression, masks):
    """The masks a 40-byte header with bit-field compression is followed by."""
    if header_size != WINDOWS_SIZE or compression not in (BITFIELDS, ALPHABITFIELDS):
        return b""
    count = 4 if compression == ALPHABITFIELDS else 3
    return b"".join(mask.to_bytes(4, "little") for mask in masks[:count])


def file_bytes(width, height, bits, pixel_data, palette=(), compression=0, top_down=False, colours_used=0,
               header_size=WINDOWS_SIZE, masks=(0, 0, 0, 0), profile=b""):
    """A whole file. palette: (red, green, blue) triples; pixel_data: the bytes after the palette;
    masks: red, green, blue, alpha, in a V2+ header or after a 40-byte one with compression 3 or 6;
    profile: a V5 header's embedded profile, written after the pixel data."""
    core = header_size == CORE_SIZE
    palette_bytes = b"".join(bytes((b, g, r) if core else (b, g, r, 0)) for r, g, b in palette)
    trailing = _trailing_masks(header_size, compression, masks)
    offset = FILE_HEADER.size + header_size + len(trailing) + len(palette_bytes)
    file_header = FILE_HEADER.pack(signature=b"BM", file_size=offset + len(pixel_data) + len(profile),
                                   pixel_offset=offset)
    stored_height = -height if top_down else height
    if core:
        info_header = CORE_HEADER.pack(header_size=CORE_SIZE, width=width, height=stored_height, planes=1,
                                       bit_count=bits)
    else:
        info_header = INFO_HEADER.pack(header_size=header_size, width=width, height=stored_height, planes=1,
                                       bit_count=bits, compression=compression, image_size=len(pixel_data),
                                       x_pixels_per_metre=PIXELS_PER_METRE_AT_72_DPI,
                                       y_pixels_per_metre=PIXELS_PER_METRE_AT_72_DPI, colours_used=colours_used)
        if header_size in (V2_SIZE, V3_SIZE, V4_SIZE, V5_SIZE):
            red, green, blue, alpha = masks
            info_header += LATER_FIELDS.pack(
                red_mask=red, green_mask=green, blue_mask=blue, alpha_mask=alpha,
                colour_space=b"DEBM" if profile else b"BGRs", intent=4 if header_size == V5_SIZE else 0,
                profile_offset=offset + len(pixel_data) - FILE_HEADER.size if profile else 0,
                profile_size=len(profile))
        # OS/2 2.x headers cut short or padded with their own (zero) fields.
        info_header = (info_header + bytes(header_size))[:header_size]
    return file_header + info_header + trailing + palette_bytes + pixel_data + profile


def read_headers(data):
    """The fields of both headers in one dictionary (CORE_HEADER's for OS/2 1.x; fields a short
    header lacks read 0), with "masks" (red, green, blue, alpha) where the file has them, or
    None when the file is shorter than its headers."""
    if len(data) < FILE_HEADER.size + 4:
        return None
    fields = FILE_HEADER.read(data)
    size = INFO_HEADER.read(data + bytes(INFO_HEADER.size), FILE_HEADER.size)["header_size"]
    header_end = FILE_HEADER.size + size
    if size == CORE_SIZE:
        if len(data) < header_end:
            return None
        return {**fields, **CORE_HEADER.read(data, FILE_HEADER.size), "compression": 0, "colours_used": 0,
                "masks": None, "palette_offset": header_end}
    if size < 16 or len(data) < header_end:
        return None
    padded = data[:header_end] + bytes(max(0, HEADERS_SIZE - header_end))
    fields.update(INFO_HEADER.read(padded, FILE_HEADER.size))
    fields["header_size"] = size
    fields["masks"] = None
    fields["palette_offset"] = header_end
    if fields["compression"] in (BITFIELDS, ALPHABITFIELDS):
        if size in (V2_SIZE, V3_SIZE, V4_SIZE, V5_SIZE):
            later = LATER_FIELDS.read(data[:header_end] + bytes(LATER_FIELDS.size), HEADERS_SIZE)
            alpha = later["alpha_mask"] if size >= V3_SIZE else 0
            fields["masks"] = (later["red_mask"], later["green_mask"], later["blue_mask"], alpha)
        elif size == WINDOWS_SIZE:
            count = 4 if fields["compression"] == ALPHABITFIELDS else 3
            trailing = data[header_end:header_end + 4 * count]
            if len(trailing) < 4 * count:
                return None
            masks = [int.from_bytes(trailing[i:i + 4], "little") for i in range(0, 4 * count, 4)]
            fields["masks"] = tuple(masks + [0] * (4 - count))
            fields["palette_offset"] = header_end + 4 * count
    return fields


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


def values(rows, bits):
    """Pixel data of file rows of stored values (16, 24 or 32 bits each), little-endian."""
    return b"".join(pad_row(b"".join(value.to_bytes(bits // 8, "little") for value in row)) for row in rows)


def stored_values(data, fields):
    """The rows of an uncompressed 16-, 24- or 32-bit file as stored values, in file order."""
    width, height, size = fields["width"], abs(fields["height"]), fields["bit_count"] // 8
    stride = (width * size + 3) // 4 * 4
    start = fields["pixel_offset"]
    return [[int.from_bytes(data[start + r * stride + x * size:][:size], "little") for x in range(width)]
            for r in range(height)]


def widened(field, maximum):
    """A channel of maximum + 1 values widened to 8 bits, rounded to the nearest."""
    return 0 if maximum == 0 else (2 * field * 255 + maximum) // (2 * maximum)


def channels_by_masks(rows, masks, top_down):
    """(mode, size, bytes) of stored values under masks, upright: what a bit-field decode gives."""
    def channel(value, mask):
        if mask == 0:
            return 0
        shift = (mask & -mask).bit_length() - 1
        return widened((value & mask) >> shift, mask >> shift)
    alpha = masks[3] != 0
    upright = rows if top_down else rows[::-1]
    data = bytes(channel(value, mask) for row in upright for value in row for mask in masks[:4 if alpha else 3])
    return ("RGBA" if alpha else "RGB"), (len(rows[0]), len(rows)), data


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
