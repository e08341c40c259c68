"""BmpLoader against reference decoders on bitmaps we generate: every depth, both run-length
codings with deltas, odd widths, top-down rows. Pillow is the reference for uncompressed
files; ImageMagick for run-length files, because the installed Pillow misreads delta escapes
and odd-length RLE4 absolute runs. Cases where our rules deliberately differ from the
reference say so."""
import random

import reference
from image_files import bmp

WIDTHS = (1, 3, 6, 7, 33)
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


def main():
    rng = random.Random(2024)
    failures = reference.Failures()
    with reference.ScratchFolder() as scratch:
        for cases in (uncompressed_cases, short_palette_case, two_bit_cases, thirty_two_bit_cases, rle_cases,
                      rle_skipped_pixels_case):
            cases(rng, scratch, failures)
    failures.finish("BMP decoding against the reference")


if __name__ == "__main__":
    main()
