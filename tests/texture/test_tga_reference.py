"""Every kind of TGA the loader reads (types 1, 2, 3, 9, 10, 11 at each depth, each colour-map
entry size, all four row and column orders) decoded by our library and by two reference
decoders, compared pixel for pixel:

- Pillow, exactly. Pillow's run-length decoder stops at row ends, so its files keep every
  packet inside one row; it reads colour maps of 24-bit entries only, so the other maps go
  to ImageMagick.
- ImageMagick, exactly, on files whose run-length packets run across row ends, and on every
  file with 5-bit channels: ImageMagick and we widen them to the nearest step,
  round(v * 255 / 31), where Pillow truncates (v * 255 / 31 rounded down), so Pillow matches
  those within 1.
- 16-bit greyscale (grey and alpha bytes), which ImageMagick does not read: Pillow, on the
  file itself or, where packets run across row ends, on the same values packed within rows;
  and files Pillow itself writes.
- Colour maps whose first entry is not index 0: Pillow.
"""
import random

from PIL import Image

import reference
from image_files import tga

ORDERS = {
    "bottom-up": 0,
    "top-down": tga.TOP_TO_BOTTOM,
    "bottom-up-right-to-left": tga.RIGHT_TO_LEFT,
    "top-down-right-to-left": tga.TOP_TO_BOTTOM | tga.RIGHT_TO_LEFT,
}

# (image type, pixel depth, colour-map entry size)
KINDS = [(image_type, depth, 0) for image_type in (2, 10) for depth in (15, 16, 24, 32)]
KINDS += [(image_type, 8, 0) for image_type in (3, 11)]
KINDS += [(image_type, 8, entry_size) for image_type in (1, 9) for entry_size in (15, 16, 24, 32)]
KINDS += [(image_type, 16, 0) for image_type in (3, 11)]


def is_grey_alpha(image_type, depth):
    return image_type in (3, 11) and depth == 16


def expected_mode(image_type, depth, entry_size):
    return "RGBA" if 32 in (depth, entry_size) or is_grey_alpha(image_type, depth) else "RGB"


def has_five_bit_channels(image_type, depth, entry_size):
    return (depth in (15, 16) and not is_grey_alpha(image_type, depth)) or entry_size in (15, 16)


def pillow_readable(data):
    """Pillow knows the 15-bit layouts only under the name 16 (the same two-byte layout, the
    top bit unused), so its copy says 16 where ours says 15."""
    data = bytearray(data)
    fields = tga.HEADER.read(data)
    for name in ("pixel_depth", "colour_map_entry_size"):
        if fields[name] == 15:
            tga.HEADER.patch(data, name, 16)
    return bytes(data)


def redrawn(state):
    """A generator that repeats the draws made from state."""
    rng = random.Random()
    rng.setstate(state)
    return rng


def with_pillow(path):
    return lambda mode: reference.decode_with_pillow(path, mode)


def with_imagemagick(path, scratch):
    return lambda mode: reference.decode_with_imagemagick_as_png32(path, mode, scratch.name, "-auto-orient")


# Pillow widens 5-bit channels by truncating where we round to the nearest step.
PILLOW_TRUNCATES = dict(tolerance=1, our_rule="5-bit channels widened to the nearest step, Pillow truncates")


def unused_colour_maps(rng):
    """Files whose colour-map fields do not apply to their pixels: true-colour images that
    carry a map (the pixels start after it) and greyscale images whose entry-size byte is
    set though no map is present (the grey ramp still applies). Named, with their bytes."""
    files = {}
    for image_type in (2, 10):
        for entries in (1, 300):
            colour_map = bytes(rng.randrange(256) for _ in range(3 * entries))
            values = tga.random_values(rng, 7 * 5, 24, 256)
            files[f"type{image_type}-with-{entries}-entry-map"] = tga.file_bytes(
                image_type, 24, 7, 5, values, colour_map=colour_map, map_entries=entries, map_entry_size=24,
                packets_cross_rows=False, colour_map_type=1)
    for image_type in (3, 11):
        for entry_size in (24, 32):
            values = tga.random_values(rng, 7 * 5, 8, 256)
            files[f"type{image_type}-grey-entry-size-{entry_size}"] = tga.file_bytes(
                image_type, 8, 7, 5, values, map_entry_size=entry_size, packets_cross_rows=False)
    return files


def decode_with_pillow_past_the_map(path):
    """Pillow's picture of a true-colour or grey file. Pillow passes over a colour map as
    the format says, but then fails to attach it to an RGB image (Pillow 9.4), so the map
    it read is dropped before the pixels are decoded."""
    with Image.open(path) as image:
        if image.mode not in ("P", "L"):
            image.palette = None
        image.load()
        return image.convert("RGB")


def compare_unused_colour_maps(rng, scratch, failures):
    for name, data in unused_colour_maps(rng).items():
        path = scratch.write(name + ".tga", data)
        reference.compare(failures, name, path, lambda _: decode_with_pillow_past_the_map(path), "RGB",
                          reference_name="Pillow")


def compare_map_first(rng, scratch, failures):
    """Colour maps whose first entry is index 1, 37 or 200: index i shows entry i - first, and
    indices below first are black."""
    for first in (1, 37, 200):
        for image_type in (1, 9):
            entries = rng.randrange(1, 257 - first)
            colour_map = bytes(rng.randrange(256) for _ in range(3 * entries))
            values = tga.random_values(rng, 37 * 23, 8, first + entries)
            name = f"type{image_type}-map-first-{first}-of-{entries}"
            path = scratch.write(name + ".tga", tga.file_bytes(
                image_type, 8, 37, 23, values, colour_map=colour_map, map_entries=entries, map_entry_size=24,
                packets_cross_rows=False, map_first=first))
            reference.compare(failures, name, path, with_pillow(path), "RGB", reference_name="Pillow")


def compare_pillow_written_grey_alpha(rng, scratch, failures):
    """Grey-with-alpha files as Pillow writes them, uncompressed and run-length encoded."""
    picture = Image.frombytes("LA", (37, 23), bytes(rng.randrange(256) for _ in range(37 * 23 * 2)))
    for rle in (False, True):
        name = f"pillow-written-grey-alpha{'-rle' if rle else ''}"
        path = scratch.path(name + ".tga")
        picture.save(path, rle=rle)
        reference.compare(failures, name, path, with_pillow(path), "RGBA", reference_name="Pillow")


def main():
    rng = random.Random(1730)
    failures = reference.Failures()
    counts = {"Pillow": 0, "ImageMagick": 0}
    with reference.ScratchFolder() as scratch:
        for image_type, depth, entry_size in KINDS:
            for order_name, descriptor in ORDERS.items():
                for packets_cross_rows in (False, True):
                    grey_alpha = is_grey_alpha(image_type, depth)
                    five_bits = has_five_bit_channels(image_type, depth, entry_size)
                    use_pillow = (not packets_cross_rows or grey_alpha) and entry_size in (0, 24)
                    reference_name = "Pillow" if use_pillow else "ImageMagick"
                    # Odd sizes so rows end inside packets; an image ID to skip; long runs.
                    width, height = rng.choice([(37, 23), (130, 9), (1, 17)])
                    map_entries = rng.choice([200, 256]) if entry_size else 0
                    drawn_from = rng.getstate()
                    data = tga.random_file(rng, image_type, depth, width, height, descriptor, entry_size,
                                           map_entries=map_entries, image_id=b"glint",
                                           packets_cross_rows=packets_cross_rows)
                    rows = "across-rows" if packets_cross_rows else "within-rows"
                    name = f"type{image_type}-depth{depth}-map{entry_size}-{order_name}-{rows}"
                    path = scratch.write(name + ".tga", data)
                    if use_pillow:
                        pillow_data = data
                        if packets_cross_rows:
                            # The same draws give the same values, packed within rows.
                            pillow_data = tga.random_file(redrawn(drawn_from),
                                                          image_type, depth, width, height, descriptor, entry_size,
                                                          map_entries=map_entries, image_id=b"glint",
                                                          packets_cross_rows=False)
                        theirs = with_pillow(scratch.write(name + "-pillow.tga", pillow_readable(pillow_data)))
                        match = PILLOW_TRUNCATES if five_bits else {}
                    else:
                        theirs = with_imagemagick(path, scratch)
                        match = {}
                    ours, _ = reference.compare(failures, name, path, theirs,
                                                expected_mode(image_type, depth, entry_size),
                                                reference_name=reference_name, **match)
                    if ours is not None and use_pillow and five_bits:
                        reference.check_match(failures, name, ours, with_imagemagick(path, scratch)(ours.mode),
                                              reference_name="ImageMagick")
                        counts["ImageMagick"] += 1
                    if ours is not None:
                        counts[reference_name] += 1
        compare_unused_colour_maps(rng, scratch, failures)
        compare_map_first(rng, scratch, failures)
        compare_pillow_written_grey_alpha(rng, scratch, failures)
    print(f"compared {counts['Pillow']} TGA images with Pillow and {counts['ImageMagick']} with ImageMagick,"
          " and 8 with colour-map fields that do not apply, 6 with maps not starting at index 0"
          " and 2 grey-with-alpha files Pillow wrote, with Pillow")
    failures.finish("TGA reference comparison")


if __name__ == "__main__":
    main()
