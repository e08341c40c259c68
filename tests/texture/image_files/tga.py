"""TGA files built value by value, so every header field, packet and row order the loader
reads can be chosen."""
from .header import Header

HEADER = Header("<", ("id_length", "B"), ("colour_map_type", "B"), ("image_type", "B"), ("colour_map_first", "H"),
                ("colour_map_length", "H"), ("colour_map_entry_size", "B"), ("x_origin", "H"), ("y_origin", "H"),
                ("width", "H"), ("height", "H"), ("pixel_depth", "B"), ("descriptor", "B"))

TOP_TO_BOTTOM = 0x20
RIGHT_TO_LEFT = 0x10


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



def file_bytes(image_type, depth, width, height, values, descriptor=0, colour_map=b"", map_entries=0,
        map_entry_size=0, image_id=b"", packets_cross_rows=True, colour_map_type=None, map_first=0):
    """A TGA file: 18-byte header, image ID, colour map, then the values (run-length
    encoded for types 9 to 11). The colour-map type says a map is present for types 1 and 9
    unless given; map_first is the index of the map's first entry."""
    if colour_map_type is None:
        colour_map_type = 1 if image_type in (1, 9) else 0
    header = HEADER.pack(id_length=len(image_id), colour_map_type=colour_map_type, image_type=image_type,
                         colour_map_first=map_first, colour_map_length=map_entries, colour_map_entry_size=map_entry_size, width=width,
                         height=height, pixel_depth=depth, descriptor=descriptor)
    if image_type >= 9:
        pixels = rle_packets(values, None if packets_cross_rows else width)
    else:
        pixels = b"".join(values)
    return header + image_id + colour_map + pixels


def random_file(rng, image_type, depth, width, height, descriptor=0, map_entry_size=0, map_entries=0,
                image_id=b"", packets_cross_rows=True):
    colour_map = b""
    if image_type in (1, 9):
        colour_map = bytes(rng.randrange(256) for _ in range(map_entries * value_bytes(map_entry_size)))
    limit = map_entries if image_type in (1, 9) else 256
    values = random_values(rng, width * height, depth, limit)
    return file_bytes(image_type, depth, width, height, values, descriptor, colour_map, map_entries,
                      map_entry_size, image_id, packets_cross_rows)
