// JPEG decoding with libjpeg straight from the file's bytes in memory: our own source manager
// feeds the library, and our error manager's exit jumps back to load instead of ending the
// process.
#include "jpeg/JpegLoader.h"

#include "FileData.h"
#include "NewTexture.h"
#include "Texture.h"
#include "common/DecodeBudget.h"
#include "common/ImageSize.h"
#include "common/LoadRefusal.h"
#include "common/TextureRows.h"
#include "jpeg/CmykPixels.h"
#include "jpeg/JpegErrorManager.h"
#include "jpeg/JpegMemorySource.h"

#include <algorithm>
#include <csetjmp>
#include <cstddef>
#include <cstdio>

#include <jpeglib.h>

namespace glintvale {

namespace {

// Real progressive files have a few dozen scans at most; every scan visits every block, so
// thousands of empty ones cost seconds while holding nothing.
constexpr int scanLimit = 100;

// Every block of every component is coded in a scan of its own component with at least one
// bit (a Huffman code is never shorter), so a whole-image coefficient buffer for more blocks
// than the file has bits describes a picture the file cannot hold.
constexpr unsigned long long blocksPerFileByte = 8;

// Arithmetic coding gives no such floor: a decision about a block can cost a small fraction
// of a bit, and a valid file of a hundred bytes can describe 8192x8192 flat pixels. So the
// cost is bounded by the picture and the work instead. The coefficient buffer holds 128
// bytes per block, up to 4 blocks per 64 pixels (4:4:4 CMYK): at 4 megapixels, 32 MB.
constexpr unsigned long long arithmeticMultiScanPixelLimit = 4ull << 20;

// Each scan of an arithmetic-coded file decodes every block it covers, even with no data
// left (the coding reads zeros then, as it must): about 120 ns a block as measured. A real
// progressive file of 4 megapixels needs well under 2 million block decodes over all its
// scans; 100 empty scans over a 4:4:4 CMYK picture of that size would need 26 million.
constexpr unsigned long long arithmeticBlockDecodeLimit = 3ull << 20;

// Rows decoded once the scan data has ended: the decoder reads ahead, so the iMCU row (up to
// 16 lines) that held the last data may still be coming, and the next one is kept as well.
constexpr JDIMENSION rowsAfterTheData = 32;

// The work a multi-scan decode has done so far, counted at each scan it starts.
struct ScanProgress {
    jpeg_progress_mgr library;
    int scansCounted;
    unsigned long long blockDecodes;
};

// Called as the library works through the file, at every scan it starts among other times.
void checkScanCost(j_common_ptr info)
{
    const auto decompressor = reinterpret_cast<j_decompress_ptr>(info);
    ScanProgress* progress = reinterpret_cast<ScanProgress*>(decompressor->progress);
    if (decompressor->input_scan_number > scanLimit) {
        refuseLoad("the JPEG has more than %d scans", scanLimit);
        JpegErrorManager::jumpBack(info);
    }
    if (!decompressor->arith_code || !jpeg_has_multiple_scans(decompressor)
        || decompressor->input_scan_number == progress->scansCounted) {
        return;
    }
    progress->scansCounted = decompressor->input_scan_number;
    progress->blockDecodes += static_cast<unsigned long long>(decompressor->MCUs_per_row)
        * decompressor->MCU_rows_in_scan * decompressor->blocks_in_MCU;
    if (progress->blockDecodes > arithmeticBlockDecodeLimit) {
        refuseLoad("an arithmetic-coded multi-scan JPEG of %ux%u is over the limit of %llu block decodes in its "
                   "first %d scans",
            decompressor->image_width, decompressor->image_height, arithmeticBlockDecodeLimit,
            decompressor->input_scan_number);
        JpegErrorManager::jumpBack(info);
    }
}

unsigned long long blockCount(j_decompress_ptr decompressor)
{
    unsigned long long blocks = 0;
    for (int i = 0; i < decompressor->num_components; ++i) {
        const jpeg_component_info& component = decompressor->comp_info[i];
        blocks += static_cast<unsigned long long>(component.width_in_blocks) * component.height_in_blocks;
    }
    return blocks;
}

// Multi-scan files (progressive ones among them) are decoded into a coefficient buffer for
// the whole image before the first row comes out: refused when the file is far too small
// to describe it, or, where the coding gives no such floor, when the picture is over the
// limit.
bool checkCoefficientBuffer(j_decompress_ptr decompressor, int fileBytes)
{
    if (!jpeg_has_multiple_scans(decompressor)) {
        return true;
    }
    if (decompressor->arith_code) {
        const unsigned long long pixels
            = static_cast<unsigned long long>(decompressor->image_width) * decompressor->image_height;
        if (pixels <= arithmeticMultiScanPixelLimit) {
            return true;
        }
        refuseLoad("an arithmetic-coded multi-scan JPEG of %ux%u is over the %llu-pixel limit",
            decompressor->image_width, decompressor->image_height, arithmeticMultiScanPixelLimit);
        return false;
    }
    const unsigned long long blocks = blockCount(decompressor);
    if (blocks <= blocksPerFileByte * static_cast<unsigned long long>(fileBytes)) {
        return true;
    }
    refuseLoad("a multi-scan JPEG of %ux%u has %llu blocks, which its %d bytes cannot hold",
        decompressor->image_width, decompressor->image_height, blocks, fileBytes);
    return false;
}

bool isFourChannel(J_COLOR_SPACE space)
{
    return space == JCS_CMYK || space == JCS_YCCK;
}

// Reads the scanlines into the texture, top row first. A single-scan file is decoded as its
// rows are asked for: once its scan data has ended, the rows left are not in the file, so
// they stay black and no work is spent on them. The Huffman decoder reads ahead of what it
// decodes, so the source running out only means the end is near; the decoder itself says
// when it needs data past the end. Arithmetic decoding reads zeros past the end without a
// word, so there the source running out is the sign. Returns whether every row was read.
bool readRows(j_decompress_ptr decompressor, const JpegMemorySource& source, const JpegErrorManager& errors,
    Texture& texture)
{
    const TextureRows rows(texture, true);
    const bool fourChannel = decompressor->out_color_space == JCS_CMYK;
    const JSAMPARRAY cmykRow = fourChannel ? (*decompressor->mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(decompressor),
                                                 JPOOL_IMAGE, decompressor->output_width * 4, 1)
                                           : nullptr;
    const bool decodedOnRequest = !jpeg_has_multiple_scans(decompressor);
    const bool arithmetic = decompressor->arith_code;
    const JDIMENSION height = decompressor->output_height;
    JDIMENSION lastRow = height;
    while (decompressor->output_scanline < lastRow) {
        unsigned char* const textureRow = rows.row(static_cast<int>(decompressor->output_scanline));
        JSAMPROW row = fourChannel ? cmykRow[0] : textureRow;
        jpeg_read_scanlines(decompressor, &row, 1);
        if (fourChannel) {
            invertedCmykToRgb(row, textureRow, decompressor->output_width);
        }
        if (decodedOnRequest && lastRow == height && (errors.scanDataEnded() || (arithmetic && source.ranOut()))) {
            lastRow = std::min(height, decompressor->output_scanline + rowsAfterTheData);
        }
    }
    return lastRow == height;
}

} // namespace

// Only plain pointers and records without destructors live in this frame: the error exit
// jumps back here past any destructor.
Texture* JpegLoader::load(FileData* file)
{
    clearLoadFailure();
    jpeg_decompress_struct decompressor {};
    JpegErrorManager errors;
    JpegMemorySource source;
    ScanProgress progress {};
    Texture* volatile texture = nullptr;

    errors.install(&decompressor);
    if (setjmp(errors.jumpTarget())) {
        jpeg_destroy_decompress(&decompressor);
        delete texture;
        return nullptr;
    }
    jpeg_create_decompress(&decompressor);

    const int fileBytes = std::max(0, file->length - file->position);
    source.install(&decompressor, file->current(), static_cast<std::size_t>(fileBytes));
    progress.library.progress_monitor = checkScanCost;
    decompressor.progress = &progress.library;

    jpeg_read_header(&decompressor, TRUE);
    if (!checkCoefficientBuffer(&decompressor, fileBytes)) {
        jpeg_destroy_decompress(&decompressor);
        return nullptr;
    }
    // Greyscale too: the library's conversion repeats the grey sample in red, green and
    // blue, which is the texture's layout, so every scanline goes straight into its row. The
    // library turns YCCK into CMYK but not CMYK into RGB: that step is ours.
    const bool fourChannel = isFourChannel(decompressor.jpeg_color_space);
    decompressor.out_color_space = fourChannel ? JCS_CMYK : JCS_RGB;
    jpeg_calc_output_dimensions(&decompressor);
    const int expectedComponents = fourChannel ? 4 : 3;
    if (decompressor.output_components != expectedComponents) {
        jpeg_destroy_decompress(&decompressor);
        return refuseLoad("libjpeg gives %d components a pixel and %d are expected", decompressor.output_components,
            expectedComponents);
    }
    // Before jpeg_start_decompress, which reads every scan of a multi-scan file.
    if (!checkImageSize(decompressor.output_width, decompressor.output_height)
        || !checkDecodeBudget(imageByteCount(decompressor.output_width, decompressor.output_height, 3))) {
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

    // Finishing would ask for the rows left out; destroying the record ends the decode as well.
    if (readRows(&decompressor, source, errors, *texture)) {
        jpeg_finish_decompress(&decompressor);
    }
    jpeg_destroy_decompress(&decompressor);
    return texture;
}

} // namespace glintvale
