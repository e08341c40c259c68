/*
 * Decodes a JPEG held in memory with libjpeg's usual sequence: create, point the source at the
 * buffer, read the header, start, read rows, finish, destroy. Errors go to libjpeg's standard
 * handler, whose default reaction ends the program instead of returning.
 */
#include "JpegDecoder.h"

#include <cstddef>
#include <cstdio>

#include <jpeglib.h>

namespace imagefiles {

JpegSamples decodeJpeg(const Bytes& file)
{
    jpeg_decompress_struct decompressor;
    jpeg_error_mgr errors;
    decompressor.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&decompressor);
    jpeg_mem_src(&decompressor, file.data(), file.size());
    jpeg_read_header(&decompressor, TRUE);
    jpeg_start_decompress(&decompressor);

    JpegSamples picture;
    picture.width = static_cast<int>(decompressor.output_width);
    picture.height = static_cast<int>(decompressor.output_height);
    picture.components = decompressor.output_components;
    // The output size is known only after jpeg_start_decompress, so the buffer is sized here: a
    // 10x2 three-component picture has 30-byte rows, 60 bytes in all.
    const std::size_t stride = static_cast<std::size_t>(picture.width) * picture.components;
    picture.samples.reset(new unsigned char[stride * picture.height]);
    // Rows are read one at a time straight into their place in the buffer; output_scanline
    // advances with each call.
    while (decompressor.output_scanline < decompressor.output_height) {
        JSAMPROW row = picture.samples.get() + decompressor.output_scanline * stride;
        jpeg_read_scanlines(&decompressor, &row, 1);
    }
    jpeg_finish_decompress(&decompressor);
    jpeg_destroy_decompress(&decompressor);
    return picture;
}

} // namespace imagefiles
