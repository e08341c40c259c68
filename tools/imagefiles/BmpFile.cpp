#include "BmpFile.h"

Bytes bmpFile(const BmpHeaderFields& fields, const Bytes& palette, const Bytes& pixelData)
{
    Bytes bytes = {'B', 'M'};
    const auto pixelDataOffset = static_cast<std::uint32_t>(bmpFileHeaderSize + bmpInfoHeaderSize + palette.size());
    const auto pixelDataSize = static_cast<std::uint32_t>(pixelData.size());
    appendLittleEndian(bytes, pixelDataOffset + pixelDataSize, 4);
    appendLittleEndian(bytes, 0, 4); // reserved
    appendLittleEndian(bytes, pixelDataOffset, 4);

    appendLittleEndian(bytes, fields.infoHeaderSize, 4);
    appendLittleEndian(bytes, static_cast<std::uint32_t>(fields.width), 4);
    appendLittleEndian(bytes, static_cast<std::uint32_t>(fields.height), 4);
    appendLittleEndian(bytes, fields.planes, 2);
    appendLittleEndian(bytes, fields.bitsPerPixel, 2);
    appendLittleEndian(bytes, fields.compression, 4);
    appendLittleEndian(bytes, pixelDataSize, 4);
    appendLittleEndian(bytes, bmpPixelsPerMetreAt72Dpi, 4); // horizontal
    appendLittleEndian(bytes, bmpPixelsPerMetreAt72Dpi, 4); // vertical
    appendLittleEndian(bytes, fields.coloursUsed, 4);
    appendLittleEndian(bytes, 0, 4); // colours important: all

    bytes.insert(bytes.end(), palette.begin(), palette.end());
    bytes.insert(bytes.end(), pixelData.begin(), pixelData.end());
    return bytes;
}
