// Reads a file's header fields in the order the format's table lists them, little-endian
// (PNG's big-endian numbers through u32BigEndian),
// through one bounds check. Each part of the file (a header, a palette, the pixel data) is
// announced with its name and size, so a file that ends inside it is refused with where it
// ended: "the TGA header ends at byte 4 of 18". After the first failed read every read gives
// zero and ok() stays false; callers check ok() before they trust a field.
#pragma once

#include "FileData.h"
#include "common/ByteOrder.h"

#include <cstdint>

namespace glintvale {

class FieldReader {
public:
    explicit FieldReader(const FileData& file, std::int64_t offset = 0)
        : data(file.data)
        , length(file.length)
        , position(offset)
    {
    }

    // The next `size` bytes are the part called `name` ("BMP info header").
    void begin(const char* name, std::int64_t size)
    {
        partName = name;
        partStart = position;
        partSize = size;
    }

    std::uint8_t u8()
    {
        const unsigned char* bytes = take(1);
        return bytes == nullptr ? 0 : bytes[0];
    }

    std::uint16_t u16()
    {
        const unsigned char* bytes = take(2);
        return bytes == nullptr ? 0 : readU16(bytes);
    }

    std::uint32_t u32()
    {
        const unsigned char* bytes = take(4);
        return bytes == nullptr ? 0 : readU32(bytes);
    }

    std::int32_t s32() { return static_cast<std::int32_t>(u32()); }

    std::uint32_t u32BigEndian()
    {
        const unsigned char* bytes = take(4);
        return bytes == nullptr ? 0 : readU32BigEndian(bytes);
    }

    void skip(std::int64_t count) { take(count); }

    // The next count bytes, or null (and the refusal recorded) when the file ends first.
    const unsigned char* take(std::int64_t count)
    {
        if (failed || count < 0 || position < 0 || position > length || count > length - position) {
            refuseShortPart();
            return nullptr;
        }
        const unsigned char* bytes = data + position;
        position += count;
        return bytes;
    }

    // Moves to an offset from the start of the file; reads from there are checked as ever.
    void seek(std::int64_t offset) { position = offset; }

    std::int64_t offset() const { return position; }
    std::int64_t bytesLeft() const { return position < length ? length - position : 0; }
    bool ok() const { return !failed; }

private:
    void refuseShortPart();

    const unsigned char* data;
    std::int64_t length;
    std::int64_t position;
    const char* partName = "file";
    std::int64_t partStart = 0;
    std::int64_t partSize = 0;
    bool failed = false;
};

} // namespace glintvale
