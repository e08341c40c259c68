"""The BMP Suite (../shared/corpus/bmpsuite): every file of g/ and q/ that our rules cover
decodes to the reference's picture, every other one is refused, and nothing in b/ (nor
anywhere else) makes the tool crash or a sanitizer report. Pillow is the reference for
uncompressed files, ImageMagick for run-length files (the installed Pillow misreads delta
escapes and odd RLE4 absolute runs)."""
import glob
import os
import struct
import sys
import tempfile

from PIL import Image

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import reference  # noqa: E402

SUITE = os.path.join(reference.SOURCE, "..", "shared", "corpus", "bmpsuite")
SANITIZER_MARKS = ("AddressSanitizer", "LeakSanitizer", "runtime error:", "UndefinedBehaviorSanitizer")
ACCEPTED = {(1, 0), (2, 0), (4, 0), (8, 0), (24, 0), (32, 0), (8, 1), (4, 2)}

failures = reference.Failures()
scratch = tempfile.TemporaryDirectory()


def header(data):
    """The fields our rules look at, or None when the file is shorter than its headers."""
    if len(data) < 54:
        return None
    signature, = struct.unpack_from("<2s", data, 0)
    offset, size, width, height, planes, bits, compression = struct.unpack_from("<IIiiHHI", data, 10)
    used, = struct.unpack_from("<I", data, 46)
    return dict(signature=signature, offset=offset, size=size, width=width, height=height, planes=planes,
                bits=bits, compression=compression, used=used)


def in_our_rules(fields):
    return (fields is not None and fields["signature"] == b"BM" and fields["size"] == 40 and fields["planes"] == 1
            and (fields["bits"], fields["compression"]) in ACCEPTED
            and 1 <= fields["width"] <= 16384 and 1 <= abs(fields["height"]) <= 16384)


def patched(path, data, changes):
    """A copy of the file with bytes replaced: changes maps an offset to new bytes."""
    data = bytearray(data)
    for offset, replacement in changes.items():
        data[offset:offset + len(replacement)] = replacement
    copy = os.path.join(scratch.name, os.path.basename(path))
    with open(copy, "wb") as out:
        out.write(data)
    return copy


def as_four_bit(path, data, fields):
    """The 2-bit file rewritten with the same palette indices at 4 bits, which Pillow reads."""
    width, height = fields["width"], abs(fields["height"])
    row_in = (width * 2 + 31) // 32 * 4
    row_out = (width * 4 + 31) // 32 * 4
    pixels = bytearray()
    for r in range(height):
        row = data[fields["offset"] + r * row_in:][:row_in]
        indices = [(row[x // 4] >> (6 - 2 * (x % 4))) & 3 for x in range(width)] + [0]
        packed = bytes((indices[i] << 4) | indices[i + 1] for i in range(0, width, 2))
        pixels += packed + bytes(row_out - len(packed))
    palette = data[54:54 + 16] + bytes(48)
    head = bytearray(data[:54])
    head[10:14] = struct.pack("<I", 54 + 64)
    head[28:30] = struct.pack("<H", 4)
    head[46:50] = struct.pack("<I", 0)
    copy = os.path.join(scratch.name, "as-4-bit-" + os.path.basename(path))
    with open(copy, "wb") as out:
        out.write(bytes(head) + palette + bytes(pixels))
    return copy


def stored_alpha(data, fields):
    """The fourth byte of every pixel of an uncompressed 32-bit file, upright."""
    width, height = fields["width"], abs(fields["height"])
    rows = [data[fields["offset"] + r * width * 4:][:width * 4][3::4] for r in range(height)]
    return b"".join(rows if fields["height"] < 0 else rows[::-1])


def reference_picture(path, data, fields):
    """(what the comparison is, the reference's RGB picture)."""
    if fields["compression"] != 0:
        copy = patched(path, data, {54: bytes(4)})
        expected = reference.decode_with_imagemagick(copy)
        return ("matches ImageMagick with palette entry 0 black (skipped pixels black, reference shows entry 0)",
                copy, expected and expected.convert("RGB"))
    if fields["bits"] == 2:
        copy = as_four_bit(path, data, fields)
        return "matches Pillow on the same indices at 4 bits (the reference reads no 2-bit)", path, open_rgb(copy)
    if fields["used"] > 1 << fields["bits"] and fields["bits"] <= 8:
        copy = patched(path, data, {46: bytes(4)})
        return ("matches Pillow with colours-used cleared (the reference refuses an oversized count, we use the "
                "full palette)"), path, open_rgb(copy)
    return "matches Pillow", path, open_rgb(path)


def open_rgb(path):
    with Image.open(path) as image:
        image.load()
        return image.convert("RGB")


def run_clean(path):
    """Runs convert; checks it ended by itself with no sanitizer report. The process or None."""
    out = os.path.join(scratch.name, "out.png")
    result = reference.run_tool("convert", path, out)
    clean = result.returncode in (0, 1) and not any(mark in result.stderr for mark in SANITIZER_MARKS)
    failures.check(clean, f"{path}: exit status {result.returncode}\n{result.stderr}")
    return result if clean else None


def decoded_picture(path):
    with Image.open(os.path.join(scratch.name, "out.png")) as image:
        image.load()
        return image.copy()


def check_supported(path, data, fields, counts):
    what, decoded_path, expected = reference_picture(path, data, fields)
    if decoded_path != path:
        run_clean(path)
    result = run_clean(decoded_path)
    if result is None:
        return
    failures.check(result.returncode == 0, f"{path}: refused although our rules cover it\n{result.stderr}")
    if result.returncode != 0:
        return
    counts["decoded"] += 1
    ours = decoded_picture(path)
    name = f"{os.path.relpath(path, SUITE)} {what}"
    if expected is None:
        failures.check(False, f"{name}: the reference cannot read it")
        return
    worst = reference.max_difference(ours.convert("RGB"), expected)
    failures.check(worst == 0, f"{name}: differs by up to {worst}")
    if ours.mode == "RGBA":
        failures.check(ours.getchannel("A").tobytes() == stored_alpha(data, fields),
                       f"{os.path.relpath(path, SUITE)} alpha kept as stored (the reference drops it)")
    if worst == 0:
        counts["matched"] += 1


def check_folder(folder):
    counts = dict(files=0, decoded=0, matched=0, refused=0)
    for path in sorted(glob.glob(os.path.join(SUITE, folder, "*.bmp"))):
        counts["files"] += 1
        with open(path, "rb") as source:
            data = source.read()
        fields = header(data)
        if folder != "b" and in_our_rules(fields):
            check_supported(path, data, fields, counts)
            continue
        result = run_clean(path)
        if result is None:
            continue
        if result.returncode == 0:
            counts["decoded"] += 1
            failures.check(folder == "b", f"{path}: decoded although outside our rules")
        else:
            counts["refused"] += 1
            failures.check(result.stderr.startswith("No loader for "), f"{path}: unexpected message {result.stderr!r}")
    print(f"{folder}/: {counts['files']} files, {counts['decoded']} decoded, {counts['matched']} matched the "
          f"reference, {counts['refused']} refused")
    failures.check(counts["files"] > 0, f"{folder}/ holds no files")


if not os.path.isdir(SUITE):
    print(f"skipped: the BMP Suite is not at {SUITE}")
    sys.exit(77)
for folder in ("g", "q", "b"):
    check_folder(folder)
failures.finish("BMP Suite")
