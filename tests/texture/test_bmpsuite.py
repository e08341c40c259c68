"""The BMP Suite (../shared/corpus/bmpsuite): every file of g/ and q/ that our rules cover
decodes to the reference's picture, every other one is refused, and nothing in b/ (nor
anywhere else) makes the tool crash or a sanitizer report. Pillow is the reference for
uncompressed files, ImageMagick for run-length files (the installed Pillow misreads delta
escapes and odd RLE4 absolute runs)."""
import glob
import os

import reference
from image_files import bmp

ACCEPTED = {(1, 0), (2, 0), (4, 0), (8, 0), (24, 0), (32, 0), (8, 1), (4, 2)}


def in_our_rules(fields):
    return (fields is not None and fields["signature"] == b"BM" and fields["header_size"] == bmp.INFO_HEADER.size
            and fields["planes"] == 1 and (fields["bit_count"], fields["compression"]) in ACCEPTED
            and 1 <= fields["width"] <= 16384 and 1 <= abs(fields["height"]) <= 16384)


class Suite:
    def __init__(self, folder, scratch):
        self.folder = folder
        self.scratch = scratch
        self.failures = reference.Failures()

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

    def reference_picture(self, path, data, fields):
        """(where our rules differ, the file our tool decodes, the reference's RGB picture)."""
        if fields["compression"] != 0:
            data = bytearray(data)
            data[bmp.HEADERS_SIZE:bmp.HEADERS_SIZE + 4] = bytes(4)
            copy = self.scratch.write(os.path.basename(path), data)
            expected = reference.decode_with_imagemagick(copy)
            return ("matches ImageMagick with palette entry 0 black (skipped pixels black, reference shows entry 0)",
                    copy, expected and expected.convert("RGB"))
        if fields["bit_count"] == 2:
            copy = self.as_four_bit(path, data, fields)
            return ("matches Pillow on the same indices at 4 bits (the reference reads no 2-bit)", path,
                    reference.decode_with_pillow(copy, "RGB"))
        if fields["colours_used"] > 1 << fields["bit_count"] and fields["bit_count"] <= 8:
            copy = self.patched(path, data, {"colours_used": 0})
            return ("matches Pillow with colours-used cleared (the reference refuses an oversized count, we use the "
                    "full palette)"), path, reference.decode_with_pillow(copy, "RGB")
        return "matches Pillow", path, reference.decode_with_pillow(path, "RGB")

    def run_clean(self, path):
        """Runs convert; checks it ended by itself with no sanitizer report. The process or None."""
        result = reference.run_tool("convert", path, self.scratch.path("out.png"))
        clean = result.returncode in (0, 1) and not reference.sanitizer_report(result.stderr)
        self.failures.check(clean, f"{path}: exit status {result.returncode}\n{result.stderr}")
        return result if clean else None

    def check_supported(self, path, data, fields, counts):
        our_rule, decoded_path, expected = self.reference_picture(path, data, fields)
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
        difference = reference.check_match(self.failures, name, ours, expected, our_rule=our_rule, ours_as="RGB")
        if ours.mode == "RGBA":
            self.failures.check(ours.getchannel("A").tobytes() == stored_alpha(data, fields),
                                f"{name} alpha kept as stored (the reference drops it)")
        if difference == 0:
            counts["matched"] += 1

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
    suite.failures.finish("BMP Suite")


if __name__ == "__main__":
    main()
