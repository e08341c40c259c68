/*
 * Encodes interleaved samples into a JPEG in memory, libjpeg growing its own output buffer through
 * jpeg_mem_dest. The input colour space must be set before jpeg_set_defaults, which picks the JPEG
 * colour space and tables from it; the options then override those defaults before compression
 * starts.
 */
#include "JpegEncoder.h"

#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

namespace imagefiles {

Bytes encodeJpeg(const Bytes& samples, const JpegOptions& options)
{
    jpeg_compress_struct compressor;
    jpeg_error_mgr errors;
    compressor.err = jpeg_std_error(&errors);
    jpeg_create_compress(&compressor);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // libjpeg allocates buffer and sets size as it writes; the bytes are copied into the result
    // and the buffer released with free at the end.
    jpeg_mem_dest(&compressor, &buffer, &size);

    compressor.image_width = options.width;
    compressor.image_height = options.height;
    compressor.input_components = options.components;
    compressor.in_color_space = options.components == 1 ? JCS_GRAYSCALE
        : options.components == 3                      ? JCS_RGB
                                                       : JCS_CMYK;
    jpeg_set_defaults(&compressor);
    if (options.components == 4) {
        // The Adobe marker flag is set after jpeg_set_colorspace because that call sets the flag
        // itself for CMYK and YCCK.
        jpeg_set_colorspace(&compressor, options.ycck ? JCS_YCCK : JCS_CMYK);
        compressor.write_Adobe_marker = options.adobeMarker ? TRUE : FALSE;
    }
    // TRUE limits the quantisation values to 1..255 so the tables stay baseline-compatible.
    jpeg_set_quality(&compressor, options.quality, TRUE);
    // By default only component 0 (luma in colour files) has 2x2 sampling; making it 1x1 gives
    // every component full resolution.
    if (!options.subsampled) {
        compressor.comp_info[0].h_samp_factor = 1;
        compressor.comp_info[0].v_samp_factor = 1;
    }
    if (options.progressive) {
        jpeg_simple_progression(&compressor);
    }
    compressor.arith_code = options.arithmetic ? TRUE : FALSE;
    compressor.restart_interval = static_cast<unsigned>(options.restartInterval);

    jpeg_start_compress(&compressor, TRUE);
    const std::size_t stride = static_cast<std::size_t>(options.width) * options.components;
    while (compressor.next_scanline < compressor.image_height) {
        // libjpeg takes non-const rows although it only reads them.
        JSAMPROW row = const_cast<unsigned char*>(samples.data()) + compressor.next_scanline * stride;
        jpeg_write_scanlines(&compressor, &row, 1);
    }
    jpeg_finish_compress(&compressor);
    jpeg_destroy_compress(&compressor);
    Bytes file(buffer, buffer + size);
    std::free(buffer);
    return file;
}

} // namespace imagefiles
