"""Times Pillow's BCn decoder on one level of blocks, the file read before timing starts.

usage: pillow_bcn_times.py BLOCKS WIDTH HEIGHT MODE DECODER_ARGUMENT... -n COUNT
Prints COUNT times in seconds of processor time (this process, every thread), one per line,
each one Image.frombytes call."""
import sys
import time

from PIL import Image


def main(args):
    count = int(args[args.index("-n") + 1])
    path, width, height, mode, *decoder = args[:args.index("-n")]
    decoder = tuple(int(value) if value.isdigit() else value for value in decoder)
    with open(path, "rb") as blocks:
        data = blocks.read()
    size = (int(width), int(height))
    Image.frombytes(mode, size, data, "bcn", decoder)  # warm-up: first-use costs are not decoding
    for _ in range(count):
        start = time.process_time()
        Image.frombytes(mode, size, data, "bcn", decoder)
        print(time.process_time() - start)


if __name__ == "__main__":
    main(sys.argv[1:])
