"""ETC1S global data as BasisLZ codes it, for hostile KTX 2 files: two endpoints, two selectors,
complete Huffman codes of (nearly) one length, and a one-block slice; the same plain coding as
tools/imagefiles/Etc1sFile."""
import struct

CODE_LENGTH_ORDER = (17, 18, 19, 20, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15, 16)


class BitWriter:
    def __init__(self):
        self.bits = []

    def put(self, value, count):
        self.bits += [(value >> bit) & 1 for bit in range(count)]

    def symbol(self, value, symbols):
        length = max(1, (symbols - 1).bit_length())
        shorter = 0 if symbols == 1 else (1 << length) - symbols
        code, size = (value, length - 1) if value < shorter else ((shorter << 1) + value - shorter, length)
        self.bits += [(code >> bit) & 1 for bit in reversed(range(size))]

    def table(self, symbols):
        length = max(1, (symbols - 1).bit_length())
        shorter = 0 if symbols == 1 else (1 << length) - symbols
        self.put(symbols, 14)
        self.put(21, 5)
        for symbol in CODE_LENGTH_ORDER:
            self.put(4 if symbol < 11 else 5, 3)
        for value in range(symbols):
            self.symbol(length - 1 if value < shorter else length, 21)

    def data(self):
        padded = self.bits + [0] * (-len(self.bits) % 8)
        return bytes(sum(bit << i for i, bit in enumerate(padded[at:at + 8])) for at in range(0, len(padded), 8))


def global_data(slices, endpoints=2, selectors=2, claimed_endpoints=None):
    """BasisLZ global data for one image per (colour, alpha) slice pair, each in its own level;
    the header may claim more endpoints than the codebook holds."""
    codebook = BitWriter()
    for symbols in (32, 32, 32, 8):
        codebook.table(symbols)
    codebook.put(0, 1)
    for _ in range(endpoints):
        for symbols in (8, 32, 32, 32):
            codebook.symbol(1, symbols)
    selector_book = BitWriter()
    selector_book.put(0b100, 3)  # no global codebook, stored raw
    for index in range(selectors):
        selector_book.put(0x1B * (index + 1) & 0xFF, 32)
    tables = BitWriter()
    for symbols in (257, endpoints, selectors + 2, 64):
        tables.table(symbols)
    tables.put(1, 13)  # a selector history of one entry
    parts = [codebook.data(), selector_book.data(), tables.data()]
    descs = b"".join(struct.pack("<5I", 0, 0, len(colour), len(colour), len(alpha)) for colour, alpha in slices)
    return struct.pack("<HH4I", claimed_endpoints or endpoints, selectors, *(len(part) for part in parts), 0) + descs + b"".join(parts)


def one_block_slice():
    """Two bytes: the 2x2 group's endpoints as deltas, endpoint 0, selector 0."""
    writer = BitWriter()
    writer.symbol(0xFF, 257)
    writer.symbol(0, 2)
    writer.symbol(0, 4)
    return writer.data()
