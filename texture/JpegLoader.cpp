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

#include <jerror.h>
#include <jpeglib.h>

namespace {

// Real progressive files have a few dozen scans at most; every scan visits every block, so
// thousands of empty ones cost seconds while holding nothing.
constexpr int scanLimit = 100;

// Every block of every component is coded in a scan of its own component with at least one
// bit (a Huffman code is never shorter), so a whole-image coefficient buffer for more blocks
// than the file has bits describes a picture the file cannot hold.
constexpr unsigned long long blocksPerFileByte = 8;

// Rows decoded once the scan data has ended: the decoder reads ahead, so the iMCU row (up to
// 16 lines) that held the last data may still be coming, and the next one is kept as well.
constexpr JDIMENSION rowsAfterTheData = 32;

struct JpegErrorManager {
    jpeg_error_mgr library;
    std::jmp_buf jumpBuffer;
};

[[noreturn]] void jumpBack(j_common_ptr info)
{
    JpegErrorManager* manager = reinterpret_cast<JpegErrorManager*>(info->err);
    std::longjmp(manager->jumpBuffer, 1);
}

// The library's own words become the load's reason; nothing is printed.
void jumpBackOnFatalError(j_common_ptr info)
{
    char message[JMSG_LENGTH_MAX];
    info->err->format_message(info, message);
    refuseLoad("libjpeg: %s", message);
    jumpBack(info);
}

// Called as the library works through the file, at every scan it starts among other times.
void stopAtTheScanLimit(j_common_ptr info)
{
    const auto decompressor = reinterpret_cast<j_decompress_ptr>(info);
    if (decompressor->input_scan_number > scanLimit) {
        refuseLoad("the JPEG has more than %d scans", scanLimit);
        jumpBack(info);
    }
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

// The entropy decoder stops at the first marker in the scan data and decodes the rest of
// the scan from nothing; a restart marker is the only one that belongs inside a scan.
bool scanDataEnded(j_decompress_ptr decompressor)
{
    const int marker = decompressor->unread_marker;
    return marker != 0 && !(marker >= JPEG_RST0 && marker <= JPEG_RST0 + 7);
}

// Multi-scan files (progressive ones among them) are decoded into a coefficient buffer for
// the whole image before the first row comes out: refused when the file is far too small
// to describe it.
bool checkCoefficientBuffer(j_decompress_ptr decompressor, int fileBytes)
{
    if (!jpeg_has_multiple_scans(decompressor)) {
        return true;
    }
    unsigned long long blocks = 0;
    for (int i = 0; i < decompressor->num_components; ++i) {
        const jpeg_component_info& component = decompressor->comp_info[i];
        blocks += static_cast<unsigned long long>(component.width_in_blocks) * component.height_in_blocks;
    }
    if (blocks <= blocksPerFileByte * static_cast<unsigned long long>(fileBytes)) {
        return true;
    }
    refuseLoad("a multi-scan JPEG of %ux%u has %llu blocks, which its %d bytes cannot hold",
        decompressor->image_width, decompressor->image_height, blocks, fileBytes);
    return false;
}

} // namespace

// Only plain pointers live in this frame: the error exit jumps back here past any destructor.
Texture* JpegLoader::load(FileData* file)
{
    clearLoadFailure();
    jpeg_decompress_struct decompressor {};
    JpegErrorManager errors;
    jpeg_source_mgr source {};
    jpeg_progress_mgr progress {};
    Texture* volatile texture = nullptr;

    decompressor.err = jpeg_std_error(&errors.library);
    errors.library.error_exit = jumpBackOnFatalError;
    if (setjmp(errors.jumpBuffer)) {
        jpeg_destroy_decompress(&decompressor);
        delete texture;
        return nullptr;
    }
    jpeg_create_decompress(&decompressor);

    const int fileBytes = std::max(0, file->length - file->position);
    source.next_input_byte = file->current();
    source.bytes_in_buffer = static_cast<std::size_t>(fileBytes);
    source.init_source = initSource;
    source.fill_input_buffer = supplyEndOfImage;
    source.skip_input_data = skipWithinData;
    source.resync_to_restart = jpeg_resync_to_restart;
    source.term_source = termSource;
    decompressor.src = &source;
    progress.progress_monitor = stopAtTheScanLimit;
    decompressor.progress = &progress;

    jpeg_read_header(&decompressor, TRUE);
    if (!checkCoefficientBuffer(&decompressor, fileBytes)) {
        jpeg_destroy_decompress(&decompressor);
        return nullptr;
    }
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

    // Rows past the end of a cut file are never written and stay black.
    texture = makeTexture(static_cast<int>(decompressor.output_width), static_cast<int>(decompressor.output_height), 3,
        PixelFill::black)
                  .release();
    if (texture == nullptr) {
        jpeg_destroy_decompress(&decompressor);
        return nullptr;
    }

    // The library delivers the top row first; row 0 of a texture is the bottom. A single-scan
    // file is decoded as its rows are asked for: once its data has run out (at the real end of
    // the image or at our fake one), the rows left are not in the file, so they stay black and
    // no work is spent on them.
    const bool decodedOnRequest = !jpeg_has_multiple_scans(&decompressor);
    const std::size_t rowBytes = static_cast<std::size_t>(texture->width) * 3;
    JDIMENSION lastRow = decompressor.output_height;
    while (decompressor.output_scanline < lastRow) {
        const std::size_t targetRow = decompressor.output_height - 1 - decompressor.output_scanline;
        JSAMPROW row = texture->pixels + targetRow * rowBytes;
        jpeg_read_scanlines(&decompressor, &row, 1);
        if (decodedOnRequest && lastRow == decompressor.output_height && scanDataEnded(&decompressor)) {
            lastRow = std::min(lastRow, decompressor.output_scanline + rowsAfterTheData);
        }
    }

    // Finishing would ask for the rows left out; destroying the record ends the decode as well.
    if (lastRow == decompressor.output_height) {
        jpeg_finish_decompress(&decompressor);
    }
    jpeg_destroy_decompress(&decompressor);
    return texture;
}
