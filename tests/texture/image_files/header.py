"""A file header as a table of named fields in file order, so every offset is visible in one
place and a test can build, read or patch a field by its name instead of by a number."""
import struct


class Header:
    def __init__(self, byte_order, *fields):
        """fields: (name, struct code) pairs in file order; byte_order: "<" or ">"."""
        self.byte_order = byte_order
        self.codes = dict(fields)
        self.format = byte_order + "".join(code for _, code in fields)
        self.size = struct.calcsize(self.format)
        self.offsets = {}
        offset = 0
        for name, code in fields:
            self.offsets[name] = offset
            offset += struct.calcsize(byte_order + code)

    def pack(self, **values):
        """The header's bytes; fields not given are zero."""
        unknown = set(values) - set(self.codes)
        if unknown:
            raise KeyError(f"no such fields: {sorted(unknown)}")
        return struct.pack(self.format, *(values.get(name, b"" if code.endswith("s") else 0)
                                          for name, code in self.codes.items()))

    def read(self, data, at=0):
        """The fields of the header that starts at offset at, by name."""
        return dict(zip(self.codes, struct.unpack_from(self.format, data, at)))

    def patch(self, buffer, name, value, at=0):
        """Overwrites one field of the header that starts at offset at in a bytearray."""
        struct.pack_into(self.byte_order + self.codes[name], buffer, at + self.offsets[name], value)
