"""Hostile image files (see hostile_images.py) through glintvale-texture info: each is refused
with the reason expected or loads at the size its header gives, and the complete large
images that the bounds must never touch still load. How much memory and time each costs is
measured by bench/hostile-files, not here."""
import os

import hostile_images
import reference


def main():
    failures = reference.Failures()
    files = {**hostile_images.hostile_files(), **hostile_images.complete_large_files()}
    with reference.ScratchFolder() as scratch:
        for name, (data, expected) in files.items():
            path = scratch.write(name, data)
            result = reference.run_tool("info", path)
            reference.check_no_sanitizer_report(result.stderr, path)
            answer = result.stdout.strip().split(": ", 1)[-1]
            if expected[0] == "refused":
                failures.check(result.returncode == 1 and answer.startswith("cannot be loaded: ")
                               and expected[1] in answer, f"{name}: {answer!r}, expected a refusal with {expected[1]!r}")
            else:
                _, width, height = expected
                failures.check(result.returncode == 0 and answer.startswith(f"{width}x{height},"),
                               f"{name}: {answer!r}, expected {width}x{height}")
            os.remove(path)
    failures.finish("hostile files")


if __name__ == "__main__":
    main()
