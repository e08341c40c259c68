/*
 * Encodes samples into a PNG in memory: libpng writes through a callback that appends to a byte
 * vector, the header, palette and tRNS chunks come from the options, and each row is packed to the
 * file's bit layout before libpng filters and compresses it. No error callbacks are given, so
 * libpng's defaults handle errors.
 */
#include "PngEncoder.h"

#include <png.h>

namespace imagefiles {

namespace {

// libpng's write callback; the io pointer is the vector passed to png_set_write_fn.
void appendToBytes(png_structp png, png_bytep data, png_size_t count)
{
    Bytes* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + count);
}

// Samples per pixel; grey and palette types have one.
int channelsOf(int colorType)
{
    switch (colorType) {
    case PNG_COLOR_TYPE_RGB: return 3;
    case PNG_COLOR_TYPE_GRAY_ALPHA: return 2;
    case PNG_COLOR_TYPE_RGB_ALPHA: return 4;
    default: return 1;
    }
}

// One row in the file's layout: samples packed most significant bits first, 16-bit samples
// big-endian.
Bytes packRow(const unsigned* samples, int count, int bitDepth)
{
    // Rounded up to whole bytes: 5 samples of 2 bits need 10 bits, so 2 bytes; zero-filled so the
    // OR below can build each byte.
    Bytes row((static_cast<std::size_t>(count) * bitDepth + 7) / 8);
    for (int i = 0; i < count; ++i) {
        if (bitDepth == 16) {
            row[2 * i] = static_cast<unsigned char>(samples[i] >> 8);
            row[2 * i + 1] = static_cast<unsigned char>(samples[i]);
        } else {
            const int bit = i * bitDepth;
            // Places the sample counting from the top of its byte: at 2 bits, sample 1 starts at
            // bit 2, so the shift is 8 - 2 - 2 = 4.
            row[bit / 8] |= static_cast<unsigned char>(samples[i] << (8 - bitDepth - bit % 8));
        }
    }
    return row;
}

} // namespace

Bytes encodePng(const std::vector<unsigned>& samples, const PngOptions& options)
{
    Bytes file;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(png, &file, appendToBytes, nullptr);
    png_set_IHDR(png, info, options.width, options.height, options.bitDepth, options.colorType,
        options.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
        PNG_FILTER_TYPE_DEFAULT);
    std::vector<png_color> palette;
    // Only complete triples become entries; one or two trailing bytes are ignored.
    for (std::size_t i = 0; i + 2 < options.palette.size(); i += 3) {
        palette.push_back({ options.palette[i], options.palette[i + 1], options.palette[i + 2] });
    }
    if (!palette.empty()) {
        png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
    }
    if (!options.transparency.empty()) {
        const Bytes& t = options.transparency;
        png_color_16 key {};
        // Key bytes are big-endian as the chunk stores them; for an RGB key the first pair also
        // serves as red.
        key.gray = static_cast<png_uint_16>(t[0] << 8 | t[1]);
        if (t.size() >= 6) {
            key.red = key.gray;
            key.green = static_cast<png_uint_16>(t[2] << 8 | t[3]);
            key.blue = static_cast<png_uint_16>(t[4] << 8 | t[5]);
        }
        const bool paletteImage = options.colorType == PNG_COLOR_TYPE_PALETTE;
        // Palette images pass the bytes as one alpha per entry; other types pass only the colour
        // key, with a count of 1.
        png_set_tRNS(png, info, paletteImage ? t.data() : nullptr, paletteImage ? static_cast<int>(t.size()) : 1,
            paletteImage ? nullptr : &key);
    }
    png_write_info(png, info);

    const int perRow = options.width * channelsOf(options.colorType);
    std::vector<Bytes> rows;
    std::vector<png_bytep> rowPointers;
    for (int y = 0; y < options.height; ++y) {
        rows.push_back(packRow(samples.data() + static_cast<std::size_t>(y) * perRow, perRow, options.bitDepth));
    }
    for (Bytes& row : rows) {
        rowPointers.push_back(row.data());
    }
    // Needed for Adam7 so that png_write_image makes the passes from the whole rows; without
    // interlacing it changes nothing.
    png_set_interlace_handling(png);
    png_write_image(png, rowPointers.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return file;
}

} // namespace imagefiles
