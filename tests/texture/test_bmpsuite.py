"""The BMP Suite (../shared/corpus/bmpsuite): every file of g/ and q/ that our rules cover
decodes to the reference's picture, every other one is refused, and nothing in b/ (nor
anywhere else) makes the tool crash or a sanitizer report. Pillow is the reference for
uncompressed files, ImageMagick for run-length files (the installed Pillow misreads delta
escapes and odd RLE4 absolute runs). Where Pillow reads no such header, Pillow decodes the
file with its header rewritten as a 40-byte one; masks Pillow has no layout for are checked
against channels widened by rounding (ImageMagick shifts them instead: 4-bit 15 gives 240)."""
import collections
import glob
import os

from PIL import Image

import reference
from image_files import bmp

ACCEPTED = {(1, 0), (2, 0), (4, 0), (8, 0), (16, 0), (24, 0), (32, 0), (8, 1), (4, 2), (16, 3), (24, 3), (32, 3),
            (16, 6), (24, 6), (32, 6)}
# Info-header sizes Pillow reads.
PILLOW_HEADERS = {bmp.CORE_SIZE, bmp.WINDOWS_SIZE, bmp.OS2_SIZE, bmp.V4_SIZE, bmp.V5_SIZE}


def is_os2_v2(size):
    return 16 <= size <= 64 and size not in (bmp.WINDOWS_SIZE, bmp.V2_SIZE, bmp.V3_SIZE)


def masks_readable(masks, bits):
    """Each mask one run of bits inside the pixel, none sharing a bit with another."""
    seen = 0
    for mask in masks:
        shifted = mask >> ((mask & -mask).bit_length() - 1) if mask else 0
        if mask >> bits or shifted & (shifted + 1) or mask & seen:
            return False
        seen |= mask
    return True


def in_our_rules(fields):
    if fields is None or fields["signature"] != b"BM" or fields["planes"] != 1:
        return False
    size, bits, compression = fields["header_size"], fields["bit_count"], fields["compression"]
    if size not in (bmp.CORE_SIZE, bmp.V4_SIZE, bmp.V5_SIZE) and not 16 <= size <= 64:
        return False
    if (bits, compression) not in ACCEPTED or compression > 2 and is_os2_v2(size):
        return False
    if fields["masks"] is not None and not masks_readable(fields["masks"], bits):
        return False
    return 1 <= fields["width"] <= 16384 and 1 <= abs(fields["height"]) <= 16384


def layout_of(fields):
    """What a file's pixels are, for the counts: depth, coding and mask layout."""
    bits, compression = fields["bit_count"], fields["compression"]
    if compression in (bmp.RLE8, bmp.RLE4):
        return f"RLE{bits}"
    masks = fields["masks"] or (bmp.FIVE_FIVE_FIVE if bits == 16 else None)
    if masks is None:
        return f"{bits}-bit"
    widths = "-".join(str(bin(mask).count("1")) for mask in masks if mask)
    return f"{bits}-bit masks {widths}" + (" (compression 6)" if compression == bmp.ALPHABITFIELDS else "")


class Suite:
    def __init__(self, folder, scratch):
        self.folder = folder
        self.scratch = scratch
        self.failures = reference.Failures()
        self.layouts = collections.Counter()

    def patched(self, path, data, changes):
        """A copy of the file with info-header fields replaced: changes maps a field to its value."""
        data = bytearray(data)
        for name, value in changes.items():
            bmp.patch_info(data, name, value)
        return self.scratch.write(os.path.basename(path), data)

    def as_four_bit(self, path, data, fields):
        """The 2-bit file rewritten with the same palette indices at 4 bits, which Pillow reads."""
        width, height = fields["width"], abs(fields["height"])
        row_in = (width * 2 + 31) // 32 * 4
        pixels = bytearray()
        for r in range(height):
            row = data[fields["pixel_offset"] + r * row_in:][:row_in]
            indices = [(row[x // 4] >> (6 - 2 * (x % 4))) & 3 for x in range(width)]
            pixels += bmp.pack_indices(indices, 4)
        palette = data[bmp.HEADERS_SIZE:bmp.HEADERS_SIZE + 16] + bytes(48)
        head = bytearray(data[:bmp.HEADERS_SIZE])
        bmp.FILE_HEADER.patch(head, "pixel_offset", bmp.HEADERS_SIZE + 64)
        bmp.patch_info(head, "bit_count", 4)
        bmp.patch_info(head, "colours_used", 0)
        return self.scratch.write("as-4-bit-" + os.path.basename(path), bytes(head) + palette + bytes(pixels))

    def as_40_byte_header(self, path, data, fields):
        """The file with its info header replaced by a 40-byte one of the same fields, which
        Pillow reads; palette and pixels unchanged."""
        head = bytearray(bmp.FILE_HEADER.pack(signature=b"BM", file_size=0, pixel_offset=0)
                         + bmp.INFO_HEADER.pack(header_size=bmp.WINDOWS_SIZE, width=fields["width"],
                                                height=fields["height"], planes=1, bit_count=fields["bit_count"],
                                                compression=fields["compression"], colours_used=fields["colours_used"]))
        rest = data[fields["palette_offset"]:]
        shift = bmp.HEADERS_SIZE - fields["palette_offset"]
        bmp.FILE_HEADER.patch(head, "pixel_offset", fields["pixel_offset"] + shift)
        return self.scratch.write("as-40-byte-" + os.path.basename(path), bytes(head) + rest)

    def reference_picture(self, path, data, fields):
        """(where our rules differ, the file our tool decodes, the reference's picture, tolerance)."""
        if fields["compression"] in (bmp.RLE8, bmp.RLE4):
            data = bytearray(data)
            palette = fields["palette_offset"]
            data[palette:palette + 4] = bytes(4)
            copy = self.scratch.write(os.path.basename(path), data)
            expected = reference.decode_with_imagemagick(copy)
            return ("matches ImageMagick with palette entry 0 black (skipped pixels black, reference shows entry 0)",
                    copy, expected and expected.convert("RGB"), 0)
        if fields["bit_count"] == 2:
            copy = self.as_four_bit(path, data, fields)
            return ("matches Pillow on the same indices at 4 bits (the reference reads no 2-bit)", path,
                    reference.decode_with_pillow(copy, "RGB"), 0)
        masks = fields["masks"] or (bmp.FIVE_FIVE_FIVE if fields["bit_count"] == 16 else None)
        if masks is not None:
            mode, size, pixels = bmp.channels_by_masks(bmp.stored_values(data, fields), masks, fields["height"] < 0)
            by_rounding = Image.frombytes(mode, size, pixels)
            try:
                pillow = reference.decode_with_pillow(path, mode)
            except (OSError, ValueError):
                return "matches channels widened by rounding (Pillow reads no such file)", path, by_rounding, 0
            # Pillow truncates where it widens 5- and 6-bit channels.
            self.failures.check(reference.max_difference(pillow, by_rounding) <= 1,
                                f"{path}: Pillow and rounding differ by more than 1")
            if fields["bit_count"] == 16:
                return "matches Pillow within 1 (Pillow truncates)", path, pillow, 1
            return "matches Pillow", path, pillow, 0
        if fields["header_size"] not in PILLOW_HEADERS:
            copy = self.as_40_byte_header(path, data, fields)
            return "matches Pillow on the file with a 40-byte header", path, reference.decode_with_pillow(copy, "RGB"), 0
        if fields["colours_used"] > 1 << fields["bit_count"] and fields["bit_count"] <= 8:
            copy = self.patched(path, data, {"colours_used": 0})
            return ("matches Pillow with colours-used cleared (the reference refuses an oversized count, we use the "
                    "full palette)"), path, reference.decode_with_pillow(copy, "RGB"), 0
        return "matches Pillow", path, reference.decode_with_pillow(path, "RGB"), 0

    def run_clean(self, path):
        """Runs convert; checks it ended by itself with no sanitizer report. The process or None."""
        result = reference.run_tool("convert", path, self.scratch.path("out.png"))
        clean = result.returncode in (0, 1) and not reference.sanitizer_report(result.stderr)
        self.failures.check(clean, f"{path}: exit status {result.returncode}\n{result.stderr}")
        return result if clean else None

    def check_supported(self, path, data, fields, counts):
        our_rule, decoded_path, expected, tolerance = self.reference_picture(path, data, fields)
        if decoded_path != path:
            self.run_clean(path)
        result = self.run_clean(decoded_path)
        if result is None:
            return
        self.failures.check(result.returncode == 0, f"{path}: refused although our rules cover it\n{result.stderr}")
        if result.returncode != 0:
            return
        counts["decoded"] += 1
        ours = reference.open_picture(self.scratch.path("out.png"))
        name = os.path.relpath(path, self.folder)
        compare_as = "RGB" if expected is not None and expected.mode == "RGB" else None
        difference = reference.check_match(self.failures, name, ours, expected, tolerance, our_rule=our_rule,
                                           ours_as=compare_as)
        if ours.mode == "RGBA" and compare_as == "RGB":
            self.failures.check(ours.getchannel("A").tobytes() == stored_alpha(data, fields),
                                f"{name} alpha kept as stored (the reference drops it)")
        if difference is not None and difference <= tolerance:
            counts["matched"] += 1
            self.layouts[(bmp.version_name(fields["header_size"]), layout_of(fields), our_rule)] += 1

    def check_folder(self, folder):
        counts = dict(files=0, decoded=0, matched=0, refused=0)
        for path in sorted(glob.glob(os.path.join(self.folder, folder, "*.bmp"))):
            counts["files"] += 1
            with open(path, "rb") as source:
                data = source.read()
            fields = bmp.read_headers(data)
            if folder != "b" and in_our_rules(fields):
                self.check_supported(path, data, fields, counts)
                continue
            result = self.run_clean(path)
            if result is None:
                continue
            if result.returncode == 0:
                counts["decoded"] += 1
                self.failures.check(folder == "b", f"{path}: decoded although outside our rules")
            else:
                counts["refused"] += 1
                self.failures.check(result.stderr.startswith("No loader for "),
                                    f"{path}: unexpected message {result.stderr!r}")
        print(f"{folder}/: {counts['files']} files, {counts['decoded']} decoded, {counts['matched']} matched the "
              f"reference, {counts['refused']} refused")
        self.failures.check(counts["files"] > 0, f"{folder}/ holds no files")


def stored_alpha(data, fields):
    """The fourth byte of every pixel of an uncompressed 32-bit file, upright."""
    width, height = fields["width"], abs(fields["height"])
    rows = [data[fields["pixel_offset"] + r * width * 4:][:width * 4][3::4] for r in range(height)]
    return b"".join(rows if fields["height"] < 0 else rows[::-1])


def main():
    folder = reference.suite_or_skip("bmpsuite", "BMP Suite")
    with reference.ScratchFolder() as scratch:
        suite = Suite(folder, scratch)
        for subfolder in ("g", "q", "b"):
            suite.check_folder(subfolder)
    print("matched files of g/ and q/ per header version and layout:")
    for (version, layout, rule), count in sorted(suite.layouts.items()):
        print(f"  {version:<9} {layout:<34} {count:>2}  {rule}")
    suite.failures.finish("BMP Suite")


if __name__ == "__main__":
    main()
