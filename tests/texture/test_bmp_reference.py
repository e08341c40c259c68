"""BmpLoader against reference decoders on bitmaps we generate: every depth, every info-header
version, bit-field layouts, both run-length codings with deltas, odd widths, top-down rows.
Pillow is the reference for uncompressed files; ImageMagick for run-length files, because the
installed Pillow misreads delta escapes and odd-length RLE4 absolute runs. Where Pillow reads
no such header (16- to 56-byte ones other than 40) it decodes the same pixels under a header it
reads; masks it reads no layout of are checked against channels widened by rounding, as ours
are. Cases where our rules deliberately differ from the reference say so."""
import collections
import random

from PIL import Image

import reference
from image_files import bmp

WIDTHS = (1, 3, 6, 7, 33)

# How each generated file was compared, per header version and layout, printed at the end.
COUNTS = collections.Counter()
RLE_WIDTHS = (1, 2, 3, 7, 16, 33, 300)


def random_rows(rng, width, height, bits):
    if bits <= 8:
        return [[rng.randrange(1 << bits) for _ in range(width)] for _ in range(height)]
    channels = 3 if bits == 24 else 4
    return [[tuple(rng.randrange(256) for _ in range(channels)) for _ in range(width)] for _ in range(height)]


def with_pillow(path):
    return lambda _: reference.decode_with_pillow(path, "RGB")


def with_imagemagick(path):
    def decode(_):
        expected = reference.decode_with_imagemagick(path)
        return expected and expected.convert("RGB")
    return decode


def uncompressed_cases(rng, scratch, failures):
    for bits in (1, 4, 8, 24):
        for width in WIDTHS:
            for height, top_down in ((1, False), (4, False), (4, True)):
                rows = random_rows(rng, width, height, bits)
                palette = bmp.random_palette(rng, 1 << bits) if bits <= 8 else ()
                name = f"uncompressed_{bits}bit_{width}x{height}{'_top_down' if top_down else ''}"
                path = scratch.write(name + ".bmp", bmp.file_bytes(width, height, bits, bmp.uncompressed(rows, bits),
                                                                   palette, top_down=top_down))
                reference.compare(failures, name, path, with_pillow(path))


def short_palette_case(rng, scratch, failures):
    rows = random_rows(rng, 11, 3, 8)
    rows = [[index % 20 for index in row] for row in rows]
    path = scratch.write("pal8_20_colours.bmp", bmp.file_bytes(11, 3, 8, bmp.uncompressed(rows, 8),
                                                               bmp.random_palette(rng, 20), colours_used=20))
    reference.compare(failures, "uncompressed_8bit_palette_of_20_colours_used", path, with_pillow(path))


def two_bit_cases(rng, scratch, failures):
    for width in WIDTHS:
        rows = random_rows(rng, width, 3, 2)
        palette = bmp.random_palette(rng, 4)
        path = scratch.write(f"pal2_{width}.bmp", bmp.file_bytes(width, 3, 2, bmp.uncompressed(rows, 2), palette))
        as_four_bit = scratch.write(f"pal2_as_pal4_{width}.bmp",
                                    bmp.file_bytes(width, 3, 4, bmp.uncompressed(rows, 4), palette + [(0, 0, 0)] * 12))
        reference.compare(failures, f"uncompressed_2bit_{width}x3", path, with_pillow(as_four_bit),
                          our_rule="matches the same indices at 4 bits: the reference reads no 2-bit files")


def thirty_two_bit_cases(rng, scratch, failures):
    for width in WIDTHS:
        for top_down in (False, True):
            rows = random_rows(rng, width, 3, 32)
            name = f"uncompressed_32bit_{width}x3{'_top_down' if top_down else ''}"
            path = scratch.write(name + ".bmp",
                                 bmp.file_bytes(width, 3, 32, bmp.uncompressed(rows, 32), top_down=top_down))
            ours, _ = reference.compare(failures, name, path, with_pillow(path), ours_as="RGB",
                                        our_rule="alpha kept as stored: the reference drops it")
            if ours is None:
                continue
            upright = rows if top_down else rows[::-1]
            stored_alpha = bytes(pixel[3] for row in upright for pixel in row)
            failures.check(ours.mode == "RGBA" and ours.getchannel("A").tobytes() == stored_alpha,
                           f"{name}: not RGBA with the file's alpha ({ours.mode})")


def rle_cases(rng, scratch, failures):
    for compression, bits in ((bmp.RLE8, 8), (bmp.RLE4, 4)):
        kind = "rle8" if compression == bmp.RLE8 else "rle4"
        for width in RLE_WIDTHS:
            variants = [(False, True)] + ([(True, True), (True, False)] if width >= 3 else [(False, False)])
            for with_deltas, end_with_line in variants:
                skips = {}
                if with_deltas:
                    skips = {0: (1, min(width - 2, 255), 0), 1: (width // 2, 1, 2), 4: (width - 2, 1, 0)}
                rows = bmp.apply_skips(bmp.runny_rows(rng, width, 5, 1 << bits), skips)
                palette = bmp.random_palette(rng, 1 << bits, first_black=True)
                stream = bmp.run_length(rows, compression == bmp.RLE4, skips, end_with_line)
                name = (f"{kind}_{width}x5{'_deltas' if skips else ''}"
                        f"{'' if end_with_line else '_last_row_ended_by_end_of_bitmap'}")
                path = scratch.write(name + ".bmp", bmp.file_bytes(width, 5, bits, stream, palette, compression))
                reference.compare(failures, name, path, with_imagemagick(path))


def rle_skipped_pixels_case(rng, scratch, failures):
    """Pixels that a delta passes over are black for us; the reference paints palette entry 0."""
    skips = {1: (2, 3, 0), 2: (4, 2, 2)}
    rows = bmp.apply_skips(bmp.runny_rows(rng, 9, 6, 256), skips)
    palette = bmp.random_palette(rng, 256)
    palette[0] = (10, 200, 30)
    stream = bmp.run_length(rows, False, skips)
    path = scratch.write("rle8_skipped.bmp", bmp.file_bytes(9, 6, 8, stream, palette, bmp.RLE8))
    ours = reference.decode_ours(path)
    expected = reference.decode_with_imagemagick(path).convert("RGB")
    skipped = bmp.apply_skips([[1] * 9 for _ in range(6)], skips)
    for y in range(6):
        for x in range(9):
            file_row = 5 - y
            want = (0, 0, 0) if skipped[file_row][x] == 0 else expected.getpixel((x, y))
            failures.check(ours is not None and ours.getpixel((x, y)) == want,
                           f"rle8_skipped_pixels_black_where_reference_shows_entry_0 at {x},{y}")
    failures.check(expected.getpixel((2, 4)) == palette[0], "the reference does paint entry 0 there")


# Info-header sizes and the size Pillow decodes the same pixels under.
HEADER_VERSIONS = ((bmp.CORE_SIZE, bmp.CORE_SIZE), (16, bmp.WINDOWS_SIZE), (36, bmp.WINDOWS_SIZE),
                   (bmp.WINDOWS_SIZE, bmp.WINDOWS_SIZE), (bmp.V2_SIZE, bmp.V4_SIZE), (bmp.V3_SIZE, bmp.V4_SIZE),
                   (bmp.OS2_SIZE, bmp.OS2_SIZE), (bmp.V4_SIZE, bmp.V4_SIZE), (bmp.V5_SIZE, bmp.V5_SIZE))


def header_version_cases(rng, scratch, failures):
    """The same kinds of picture through every header version, a V5 one with a profile too."""
    for size, pillow_size in HEADER_VERSIONS:
        version = bmp.version_name(size)
        depths = (1, 4, 8, 24) if size == bmp.CORE_SIZE else (1, 2, 4, 8, 24, 32)
        for bits in depths:
            for width, height, top_down in ((5, 3, False), (33, 4, size != bmp.CORE_SIZE)):
                rows = random_rows(rng, width, height, bits)
                palette = bmp.random_palette(rng, 1 << bits) if bits <= 8 else ()
                profiles = (b"", bytes(rng.randrange(256) for _ in range(300))) if size == bmp.V5_SIZE else (b"",)
                for profile in profiles:
                    name = (f"header_{size}_{bits}bit_{width}x{height}{'_top_down' if top_down else ''}"
                            f"{'_profile' if profile else ''}")
                    pixels = bmp.uncompressed(rows, bits)
                    path = scratch.write(name + ".bmp", bmp.file_bytes(width, height, bits, pixels, palette,
                                                                       top_down=top_down, header_size=size,
                                                                       profile=profile))
                    # 2 bits: Pillow reads the same indices at 4 bits.
                    ref_bits = 4 if bits == 2 else bits
                    ref_palette = palette + [(0, 0, 0)] * 12 if bits == 2 else palette
                    ref_size = pillow_size if bits != 2 else bmp.WINDOWS_SIZE
                    reference_path = path
                    rule = None
                    if ref_size != size or ref_bits != bits:
                        reference_path = scratch.write(name + "_reference.bmp", bmp.file_bytes(
                            width, height, ref_bits, bmp.uncompressed(rows, ref_bits), ref_palette, top_down=top_down,
                            header_size=ref_size))
                        rule = f"Pillow on the same pixels{' at 4 bits' if bits == 2 else ''} under a {ref_size}-byte header"
                    if bits == 32:
                        rule = (rule + "; " if rule else "") + "alpha kept as stored, compared as RGB"
                    _, difference = reference.compare(failures, name, path, with_pillow(reference_path),
                                                      ours_as="RGB", our_rule=rule)
                    how = "Pillow" if rule is None or bits == 32 and ref_size == size else "Pillow, header rewritten"
                    COUNTS[(version, f"{bits}-bit", how, difference == 0)] += 1


def by_masks(rows, masks, top_down):
    """The picture of stored values under masks, upright: what every bit-field decode must give."""
    mode, size, data = bmp.channels_by_masks(rows, masks, top_down)
    return Image.frombytes(mode, size, data)


# name: (bits, masks or None for the default 5-5-5, Pillow's layout or None). Pillow widens
# 5- and 6-bit channels by truncating, so those match it within 1; 8-bit channels exactly.
LAYOUTS = {
    "5-5-5 default": (16, None, True),
    "5-5-5": (16, (0x7C00, 0x03E0, 0x001F, 0), True),
    "5-6-5": (16, (0xF800, 0x07E0, 0x001F, 0), True),
    "B-G-R-X": (32, (0xFF0000, 0xFF00, 0xFF, 0), True),
    "X-B-G-R": (32, (0xFF000000, 0xFF0000, 0xFF00, 0), True),
    "B-G-R-A": (32, (0xFF0000, 0xFF00, 0xFF, 0xFF000000), True),
    "R-G-B-A": (32, (0xFF, 0xFF00, 0xFF0000, 0xFF000000), True),
    "24-bit B-G-R": (24, (0xFF0000, 0xFF00, 0xFF, 0), True),
    "4-4-4-4": (16, (0x0F00, 0x00F0, 0x000F, 0xF000), False),
    "1-5-5-5": (16, (0x7C00, 0x03E0, 0x001F, 0x8000), False),
    "2-3-1": (16, (0x30, 0x0E, 0x01, 0), False),
    "10-10-10-2": (32, (0x3FF00000, 0x000FFC00, 0x000003FF, 0xC0000000), False),
    "11-11-10": (32, (0xFFE00000, 0x001FFC00, 0x000003FF, 0), False),
    "red only": (32, (0xFF00, 0, 0, 0), False),
}

# Header sizes a bit-field file is written with, and compression 6 after a 40-byte header.
MASK_HEADERS = ((bmp.WINDOWS_SIZE, bmp.BITFIELDS), (bmp.WINDOWS_SIZE, bmp.ALPHABITFIELDS), (bmp.V2_SIZE, bmp.BITFIELDS),
                (bmp.V3_SIZE, bmp.BITFIELDS), (bmp.V4_SIZE, bmp.BITFIELDS), (bmp.V5_SIZE, bmp.BITFIELDS))


def bit_field_cases(rng, scratch, failures):
    for layout, (bits, masks, pillow_reads) in LAYOUTS.items():
        headers = ((bmp.WINDOWS_SIZE, 0),) if masks is None else MASK_HEADERS
        for size, compression in headers:
            effective = masks or bmp.FIVE_FIVE_FIVE
            # Only V3 and later headers and compression 6 carry the alpha mask.
            if effective[3] and not (size >= bmp.V3_SIZE or compression == bmp.ALPHABITFIELDS):
                continue
            for width, top_down in ((7, False), (33, True)):
                rows = [[rng.randrange(1 << bits) for _ in range(width)] for _ in range(3)]
                name = f"bitfields_{layout.replace(' ', '_')}_{size}_c{compression}_{width}x3{'_top_down' if top_down else ''}"
                path = scratch.write(name + ".bmp", bmp.file_bytes(width, 3, bits, bmp.values(rows, bits),
                                                                   compression=compression, top_down=top_down,
                                                                   header_size=size, masks=effective))
                mode = "RGBA" if effective[3] else "RGB"
                expected = by_masks(rows, effective, top_down)
                tolerance = 0
                if pillow_reads:
                    reads_header = (masks is None or compression == bmp.BITFIELDS
                                    and size in (bmp.WINDOWS_SIZE, bmp.V4_SIZE, bmp.V5_SIZE))
                    reference_path = path if reads_header else scratch.write(name + "_reference.bmp", bmp.file_bytes(
                        width, 3, bits, bmp.values(rows, bits), compression=bmp.BITFIELDS, top_down=top_down,
                        header_size=bmp.V5_SIZE, masks=effective))
                    expected = reference.decode_with_pillow(reference_path, mode)
                    tolerance = 1 if bits == 16 else 0
                    how = "Pillow" + ("" if reads_header else ", header rewritten") + (" within 1" if tolerance else "")
                else:
                    how = "rounding rule (Pillow reads no such masks)"
                _, difference = reference.compare(failures, name, path, lambda _: expected, mode=mode,
                                                  tolerance=tolerance)
                COUNTS[(bmp.version_name(size) + ("" if compression != bmp.ALPHABITFIELDS else ", compression 6"),
                        layout, how, difference is not None and difference <= tolerance)] += 1
                # The rounding rule holds everywhere, whatever the reference.
                if pillow_reads and tolerance:
                    ours = reference.decode_ours(path)
                    failures.check(ours is not None and reference.max_difference(ours, by_masks(rows, effective, top_down)) == 0,
                                   f"{name}: channels not widened by rounding")


def print_counts():
    print("generated files per header version and layout (version, layout, reference: matched/compared)")
    for (version, layout, how, matched) in sorted(COUNTS):
        if matched:
            total = COUNTS[(version, layout, how, True)] + COUNTS[(version, layout, how, False)]
            print(f"  {version:<22} {layout:<14} {how:<46} {COUNTS[(version, layout, how, True)]}/{total}")
    mismatched = sum(count for key, count in COUNTS.items() if not key[3])
    print(f"  mismatches: {mismatched}")


def main():
    rng = random.Random(2024)
    failures = reference.Failures()
    with reference.ScratchFolder() as scratch:
        for cases in (uncompressed_cases, short_palette_case, two_bit_cases, thirty_two_bit_cases, rle_cases,
                      rle_skipped_pixels_case, header_version_cases, bit_field_cases):
            cases(rng, scratch, failures)
    print_counts()
    failures.finish("BMP decoding against the reference")


if __name__ == "__main__":
    main()
