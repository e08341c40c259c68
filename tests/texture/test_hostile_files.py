"""Hostile image files (see hostile_images.py) through glintvale-texture: each is refused
with the reason expected or loads at the size its header gives, and the complete large
images that the bounds must never touch still load. How much memory and time each costs is
measured by bench/hostile-files, not here.

`info` reads headers alone, so a refusal is asserted through `convert`, which decodes; a file
whose fault lies past its headers may have its size printed by `info`. The files that load
are sized by `info`, and decoded by `convert` where their picture is small enough to write
quickly; a 16384x16384 PNG takes several seconds."""
import os
import re

import hostile_images
import reference

# Pictures of at most this many pixels are converted too.
CONVERTED_PIXELS = 1 << 20
INFO_LINE = re.compile(r"\d+x\d+, \d+ components")


def check_info(failures, name, path):
    """info gives a line of either kind, the exit status that goes with it, and no sanitizer report."""
    result = reference.run_tool("info", path)
    reference.check_no_sanitizer_report(result.stderr, path)
    answer = result.stdout.strip().split(": ", 1)[-1]
    if answer.startswith("cannot be loaded: "):
        failures.check(result.returncode == 1, f"{name}: info refused it with exit status {result.returncode}")
    else:
        failures.check(result.returncode == 0 and INFO_LINE.match(answer) is not None,
                       f"{name}: info gave {answer!r} with exit status {result.returncode}")
    return result.returncode, answer


def convert(path, out):
    result = reference.run_tool("convert", path, out)
    reference.check_no_sanitizer_report(result.stderr, path)
    if os.path.exists(out):
        os.remove(out)
    return result


def main():
    failures = reference.Failures()
    files = {**hostile_images.hostile_files(), **hostile_images.complete_large_files()}
    with reference.ScratchFolder() as scratch:
        out = scratch.path("out.png")
        for name, (data, expected) in files.items():
            path = scratch.write(name, data)
            status, answer = check_info(failures, name, path)
            if expected[0] == "refused":
                result = convert(path, out)
                refusal = f"glintvale-texture: {path} cannot be loaded: "
                reason = result.stderr.split(refusal, 1)[-1].split("\n", 1)[0] if refusal in result.stderr else None
                failures.check(result.returncode == 1 and reason is not None and expected[1] in reason,
                               f"{name}: convert gave {result.stderr!r}, expected a refusal with {expected[1]!r}")
            else:
                _, width, height = expected
                failures.check(status == 0 and answer.startswith(f"{width}x{height},"),
                               f"{name}: {answer!r}, expected {width}x{height}")
                if width * height <= CONVERTED_PIXELS:
                    result = convert(path, out)
                    failures.check(result.returncode == 0, f"{name}: convert refused it: {result.stderr!r}")
            os.remove(path)
    failures.finish("hostile files")


if __name__ == "__main__":
    main()
