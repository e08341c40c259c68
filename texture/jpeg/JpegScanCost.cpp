#include "jpeg/JpegScanCost.h"

#include "common/LoadRefusal.h"
#include "jpeg/JpegErrorManager.h"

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

// Called as the library works through the file, at every scan it starts among other times.
void checkScanCost(j_common_ptr info)
{
    const auto decompressor = reinterpret_cast<j_decompress_ptr>(info);
    JpegScanProgress* progress = reinterpret_cast<JpegScanProgress*>(decompressor->progress);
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

} // namespace

void JpegScanProgress::install(j_decompress_ptr decompressor)
{
    library.progress_monitor = checkScanCost;
    scansCounted = 0;
    blockDecodes = 0;
    decompressor->progress = &library;
}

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

} // namespace glintvale
