"""Writes Windows bitmaps with the 40-byte info header, of every depth our loader reads and
with both run-length codings, for the reference comparisons and the fuzzer's seed corpus.

Run as a script to write the small seed files: bmp_writer.py OUTPUT_DIRECTORY
"""
import os
import random
import struct
import sys

RLE8, RLE4 = 1, 2


def bitmap(width, height, bits, pixel_data, palette=(), compression=0, top_down=False, colours_used=0):
    """A whole file. palette: (red, green, blue) triples; pixel_data: the bytes after the palette."""
    palette_bytes = b"".join(bytes((b, g, r, 0)) for r, g, b in palette)
    offset = 14 + 40 + len(palette_bytes)
    file_header = b"BM" + struct.pack("<IHHI", offset + len(pixel_data), 0, 0, offset)
    info_header = struct.pack("<IiiHHIIiiII", 40, width, -height if top_down else height, 1, bits,
                              compression, len(pixel_data), 2835, 2835, colours_used, 0)
    return file_header + info_header + palette_bytes + pixel_data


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


def write_seeds(directory):
    """Small files of every kind the loader reads, for the fuzzer to start from."""
    rng = random.Random(7)
    os.makedirs(directory, exist_ok=True)
    seeds = {}
    for bits in (1, 2, 4, 8):
        rows = [[rng.randrange(1 << bits) for _ in range(5)] for _ in range(3)]
        seeds[f"pal{bits}.bmp"] = bitmap(5, 3, bits, uncompressed(rows, bits), random_palette(rng, 1 << bits))
    rgb = [[(rng.randrange(256), rng.randrange(256), rng.randrange(256)) for _ in range(3)] for _ in range(2)]
    seeds["rgb24.bmp"] = bitmap(3, 2, 24, uncompressed(rgb, 24))
    seeds["rgb24-topdown.bmp"] = bitmap(3, 2, 24, uncompressed(rgb, 24), top_down=True)
    rgba = [[pixel + (rng.randrange(256),) for pixel in row] for row in rgb]
    seeds["rgba32.bmp"] = bitmap(3, 2, 32, uncompressed(rgba, 32))
    for name, bits, compression in (("rle8.bmp", 8, RLE8), ("rle4.bmp", 4, RLE4)):
        skips = {0: (2, 4, 0), 1: (5, 2, 2)}
        rows = apply_skips(runny_rows(rng, 9, 4, 1 << bits), skips)
        stream = run_length(rows, compression == RLE4, skips)
        seeds[name] = bitmap(9, 4, bits, stream, random_palette(rng, 1 << bits, first_black=True), compression)
    for name, data in seeds.items():
        with open(os.path.join(directory, name), "wb") as out:
            out.write(data)


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit("usage: bmp_writer.py OUTPUT_DIRECTORY")
    write_seeds(sys.argv[1])
