/*
 * Decodes a PNG held in memory into a Texture through libpng. decodeWithLibpng checks the
 * signature and builds the read structs, feeds bytes through readPngFromMemory, then hands off to
 * decode. decode reads the headers, forces eight-bit samples, allocates the texture and row
 * buffers, and reads the whole image. Grey, RGB and RGBA rows are read straight into texture rows;
 * palette and grey-with-alpha rows go to a separate buffer and are converted by convertRow before
 * putRow. A fatal libpng error longjmps back to decode's setjmp, which frees whatever was
 * allocated so far.
 */
#include "LibpngReference.h"

#include "NewTexture.h"
#include "common/ImageSize.h"
#include "pixels/PixelStore.h"
#include "common/PictureRows.h"

#include <csetjmp>
#include <cstdlib>
#include <cstring>

using namespace glintvale;

namespace {

[[noreturn]] void jumpOnError(png_structp png, png_const_charp)
{
    // Installed as libpng's error handler, so an error never returns into libpng; control lands at
    // the setjmp in decode.
    png_longjmp(png, 1);
}

void ignoreWarning(png_structp, png_const_charp) { }

// Texture components by colour type: grey with alpha keeps only its alpha sample.
int componentsFor(int colorType)
{
    // Zero marks an unsupported colour type, which makes decode return null. Palette gives 3
    // because convertRow writes the RGB of each palette entry.
    switch (colorType) {
    case PNG_COLOR_TYPE_GRAY: return 1;
    case PNG_COLOR_TYPE_RGB: return 3;
    case PNG_COLOR_TYPE_PALETTE: return 3;
    case PNG_COLOR_TYPE_GRAY_ALPHA: return 1;
    case PNG_COLOR_TYPE_RGB_ALPHA: return 4;
    default: return 0;
    }
}

// Widens every depth to one byte per sample (palette images: one byte per index) without
// the transparency expansion that png_set_expand would add.
void requestEightBitSamples(png_structp png, png_infop info)
{
    const int bitDepth = png_get_bit_depth(png, info);
    // 16-bit samples are stripped to 8, low-depth grey is scaled up to 8, and any other low depth
    // (palette) is unpacked to one byte per index.
    if (bitDepth == 16) {
        png_set_strip_16(png);
    } else if (bitDepth < 8 && png_get_color_type(png, info) == PNG_COLOR_TYPE_GRAY) {
        png_set_expand_gray_1_2_4_to_8(png);
    } else if (bitDepth < 8) {
        png_set_packing(png);
    }
    // Interlace handling lets png_read_image deliver complete rows. png_read_update_info must come
    // after the transforms so that rowbytes and channels reflect them.
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
}

void convertRow(const png_byte* row, int colorType, png_const_colorp palette, int paletteSize, SourcePixel* scratch,
    int width)
{
    for (int x = 0; x < width; ++x) {
        if (colorType == PNG_COLOR_TYPE_GRAY_ALPHA) {
            // Grey-with-alpha rows hold two bytes per pixel, grey then alpha, so pixel 3 takes its
            // alpha from byte 7.
            scratch[x] = SourcePixel { row[2 * x + 1], 0, 0, 0 };
        } else if (row[x] < paletteSize) {
            const png_color& entry = palette[row[x]];
            scratch[x] = SourcePixel { entry.red, entry.green, entry.blue, 0 };
        } else {
            // An index outside the palette becomes black.
            scratch[x] = SourcePixel { 0, 0, 0, 0 };
        }
    }
}

void release(Texture* texture, png_bytepp rows, png_bytep rowData, SourcePixel* scratch)
{
    // free and delete of null do nothing, so a partially allocated set can be released.
    std::free(scratch);
    std::free(rowData);
    std::free(rows);
    delete texture;
}

// libpng jumps back into this frame on a fatal error, past any destructor: only plain
// pointers live here, volatile since they change after setjmp.
Texture* decode(png_structp png, png_infop info, png_infop endInfo)
{
    Texture* volatile texture = nullptr;
    png_bytepp volatile rows = nullptr;
    png_bytep volatile rowData = nullptr;
    SourcePixel* volatile scratch = nullptr;

    if (setjmp(png_jmpbuf(png))) {
        release(texture, rows, rowData, scratch);
        return nullptr;
    }

    png_read_info(png, info);
    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    const int colorType = png_get_color_type(png, info);
    const int components = componentsFor(colorType);
    // Returning here needs no cleanup, since nothing has been allocated yet.
    if (components == 0 || !isAcceptedImageSize(width, height)) {
        return nullptr;
    }
    requestEightBitSamples(png, info);
    const std::size_t rowBytes = png_get_rowbytes(png, info);
    // Confirms the transforms gave one byte per channel: a 10-wide RGB image must have 30 row
    // bytes.
    if (png_get_bit_depth(png, info) != 8 || rowBytes != std::size_t { width } * png_get_channels(png, info)) {
        return nullptr;
    }

    texture = makeTexture(static_cast<int>(width), static_cast<int>(height), components, PixelFill::none).release();
    if (texture == nullptr) {
        return nullptr;
    }
    rows = static_cast<png_bytepp>(std::malloc(height * sizeof(png_bytep)));
    const bool direct = colorType != PNG_COLOR_TYPE_PALETTE && colorType != PNG_COLOR_TYPE_GRAY_ALPHA;
    if (!direct) {
        rowData = static_cast<png_bytep>(std::malloc(height * rowBytes));
        scratch = static_cast<SourcePixel*>(std::malloc(width * sizeof(SourcePixel)));
    }
    if (rows == nullptr || (!direct && (rowData == nullptr || scratch == nullptr))) {
        release(texture, rows, rowData, scratch);
        return nullptr;
    }

    const PictureRows placement(PixelPlane { texture->pixels, texture->width, texture->height, components }, true);
    for (png_uint_32 i = 0; i < height; ++i) {
        // Direct rows point into the texture through placement. Converted rows are placed upside
        // down: with height 4, file row 0 goes to texture row 3.
        rows[i] = direct ? placement.row(static_cast<int>(i)) : rowData + i * rowBytes;
    }
    png_read_image(png, rows);

    if (!direct) {
        png_colorp palette = nullptr;
        int paletteSize = 0;
        if (colorType == PNG_COLOR_TYPE_PALETTE) {
            png_get_PLTE(png, info, &palette, &paletteSize);
        }
        for (png_uint_32 i = 0; i < height; ++i) {
            convertRow(rows[i], colorType, palette, paletteSize, scratch, static_cast<int>(width));
            texture->putRow(texture->height - 1 - static_cast<int>(i), scratch);
        }
    }

    png_read_end(png, endInfo);
    // The texture is kept aside and nullptr passed to release, so only the buffers are freed.
    Texture* result = texture;
    release(nullptr, rows, rowData, scratch);
    return result;
}

} // namespace

void readPngFromMemory(png_structp png, png_bytep destination, png_size_t count)
{
    PngMemorySource* source = static_cast<PngMemorySource*>(png_get_io_ptr(png));
    if (source->remaining < count) {
        // A short read raises png_error, which longjmps back to decode.
        png_error(png, "Read error");
    }
    std::memcpy(destination, source->next, count);
    source->next += count;
    source->remaining -= count;
}

std::unique_ptr<Texture> decodeWithLibpng(const unsigned char* bytes, std::size_t size)
{
    // A PNG needs at least its 8 signature bytes.
    if (size < 8 || png_sig_cmp(bytes, 0, 8) != 0) {
        return nullptr;
    }
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, jumpOnError, ignoreWarning);
    if (png == nullptr) {
        return nullptr;
    }
    png_infop info = png_create_info_struct(png);
    png_infop endInfo = png_create_info_struct(png);
    Texture* texture = nullptr;
    if (info != nullptr && endInfo != nullptr) {
        PngMemorySource source { bytes, size };
        png_set_read_fn(png, &source, readPngFromMemory);
        // Adler-32 checksums of the compressed stream are not verified.
        png_set_option(png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
        texture = decode(png, info, endInfo);
    }
    // Reached on every path once the read struct exists, since decode returns normally even after
    // a longjmp.
    png_destroy_read_struct(&png, &info, &endInfo);
    return std::unique_ptr<Texture>(texture);
}
