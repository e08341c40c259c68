// JPEG decoding with libjpeg straight from the file's bytes in memory: our own source manager
// feeds the library, and our error manager's exit jumps back to load instead of ending the
// process.
#include "JpegLoader.h"

#include "FileData.h"
#include "ImageSize.h"
#include "LoadFailure.h"
#include "Texture.h"

#include <algorithm>
#include <csetjmp>
#include <cstddef>
#include <cstdio>
#include <new>

#include <jerror.h>
#include <jpeglib.h>

namespace {

struct JpegErrorManager {
    jpeg_error_mgr library;
    std::jmp_buf jumpBuffer;
};

// The library's own words become the load's reason; nothing is printed.
void jumpBackOnFatalError(j_common_ptr info)
{
    char message[JMSG_LENGTH_MAX];
    info->err->format_message(info, message);
    refuseLoad("libjpeg: %s", message);
    JpegErrorManager* manager = reinterpret_cast<JpegErrorManager*>(info->err);
    std::longjmp(manager->jumpBuffer, 1);
}

void initSource(j_decompress_ptr) { }

void termSource(j_decompress_ptr) { }

// The whole file is already in the buffer, so being asked for more means the data is cut
// short. A fake end-of-image marker lets the library finish the picture with what it has,
// with the same warning its own sources give.
boolean supplyEndOfImage(j_decompress_ptr info)
{
    static const JOCTET endOfImage[2] = { 0xFF, JPEG_EOI };
    WARNMS(info, JWRN_JPEG_EOF);
    info->src->next_input_byte = endOfImage;
    info->src->bytes_in_buffer = sizeof endOfImage;
    return TRUE;
}

// A skip that would pass the end stops there; the next read then meets the fake marker.
void skipWithinData(j_decompress_ptr info, long count)
{
    if (count <= 0) {
        return;
    }
    jpeg_source_mgr* source = info->src;
    const std::size_t step = std::min(static_cast<std::size_t>(count), source->bytes_in_buffer);
    source->next_input_byte += step;
    source->bytes_in_buffer -= step;
}

} // namespace

// Only plain pointers live in this frame: the error exit jumps back here past any destructor.
Texture* JpegLoader::load(FileData* file)
{
    clearLoadFailure();
    jpeg_decompress_struct decompressor {};
    JpegErrorManager errors;
    jpeg_source_mgr source {};
    Texture* volatile texture = nullptr;

    decompressor.err = jpeg_std_error(&errors.library);
    errors.library.error_exit = jumpBackOnFatalError;
    if (setjmp(errors.jumpBuffer)) {
        jpeg_destroy_decompress(&decompressor);
        delete texture;
        return nullptr;
    }
    jpeg_create_decompress(&decompressor);

    source.next_input_byte = file->current();
    source.bytes_in_buffer = static_cast<std::size_t>(std::max(0, file->length - file->position));
    source.init_source = initSource;
    source.fill_input_buffer = supplyEndOfImage;
    source.skip_input_data = skipWithinData;
    source.resync_to_restart = jpeg_resync_to_restart;
    source.term_source = termSource;
    decompressor.src = &source;

    jpeg_read_header(&decompressor, TRUE);
    // Greyscale too: the library's conversion repeats the grey sample in red, green and
    // blue, which is the texture's layout, so every scanline goes straight into its row.
    decompressor.out_color_space = JCS_RGB;
    jpeg_calc_output_dimensions(&decompressor);
    // Each scanline is read straight into a texture row of 3 bytes a pixel.
    if (decompressor.output_components != 3) {
        jpeg_destroy_decompress(&decompressor);
        return refuseLoad("libjpeg gives %d components a pixel and 3 are expected", decompressor.output_components);
    }
    if (!checkImageSize(decompressor.output_width, decompressor.output_height)) {
        jpeg_destroy_decompress(&decompressor);
        return nullptr;
    }
    jpeg_start_decompress(&decompressor);

    texture = new (std::nothrow) Texture(decompressor.output_width, decompressor.output_height, 3);
    if (texture == nullptr || texture->pixels == nullptr) {
        jpeg_destroy_decompress(&decompressor);
        delete texture;
        return refuseLoad("out of memory for a %ux%u image", decompressor.output_width, decompressor.output_height);
    }

    // The library delivers the top row first; row 0 of a texture is the bottom.
    const std::size_t rowBytes = static_cast<std::size_t>(texture->width) * 3;
    while (decompressor.output_scanline < decompressor.output_height) {
        const std::size_t targetRow = decompressor.output_height - 1 - decompressor.output_scanline;
        JSAMPROW row = texture->pixels + targetRow * rowBytes;
        jpeg_read_scanlines(&decompressor, &row, 1);
    }

    jpeg_finish_decompress(&decompressor);
    jpeg_destroy_decompress(&decompressor);
    return texture;
}
