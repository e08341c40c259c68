// JPEG decoding with libjpeg straight from the file's bytes in memory: our own source manager
// feeds the library, and our error manager's exit jumps back to the caller instead of ending
// the process.
#include "ImageFormats.h"

#include "FileData.h"
#include "common/ImageSize.h"
#include "common/LoadRefusal.h"
#include "common/PictureRows.h"
#include "common/PlainPicture.h"
#include "jpeg/CmykPixels.h"
#include "jpeg/JpegErrorManager.h"
#include "jpeg/JpegMemorySource.h"
#include "jpeg/JpegScanCost.h"

#include <algorithm>
#include <csetjmp>
#include <cstddef>
#include <cstdio>

#include <jerror.h>
#include <jpeglib.h>

namespace glintvale {

namespace jpeg {

namespace {

// Rows decoded once the scan data has ended: the decoder reads ahead, so the iMCU row (up to
// 16 lines) that held the last data may still be coming, and the next one is kept as well.
constexpr JDIMENSION rowsAfterTheData = 32;

// What one decode or header read holds: records without destructors, which the error exit
// may jump past.
struct Reading {
    jpeg_decompress_struct decompressor;
    JpegErrorManager errors;
    JpegMemorySource source;
    JpegScanProgress progress;
};

bool isFourChannel(J_COLOR_SPACE space)
{
    return space == JCS_CMYK || space == JCS_YCCK;
}

// Reads the headers of the file from its read position up to the first scan and sets the
// colour space the library gives: grey as one sample a pixel, what the file holds; CMYK as
// the library gives it (it turns YCCK into CMYK but not CMYK into RGB: that step is ours);
// everything else as RGB. The texture repeats grey in red, green and blue, as the library's
// own conversion would. Call with the error exit's jump target set.
bool readHeaders(Reading& reading, const FileData& file, PlainPicture& picture)
{
    j_decompress_ptr decompressor = &reading.decompressor;
    jpeg_create_decompress(decompressor);
    const int fileBytes = std::max(0, file.length - file.position);
    reading.source.install(decompressor, file.current(), static_cast<std::size_t>(fileBytes));
    reading.progress.install(decompressor);

    jpeg_read_header(decompressor, TRUE);
    if (!checkCoefficientBuffer(decompressor, fileBytes)) {
        return false;
    }
    // A file of two, or more than four, components names no colour space: the library would
    // refuse to convert it once decoding starts.
    if (decompressor->jpeg_color_space == JCS_UNKNOWN) {
        ERREXIT(decompressor, JERR_CONVERSION_NOTIMPL);
    }
    const bool fourChannel = isFourChannel(decompressor->jpeg_color_space);
    const bool grey = decompressor->jpeg_color_space == JCS_GRAYSCALE;
    decompressor->out_color_space = fourChannel ? JCS_CMYK : grey ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_calc_output_dimensions(decompressor);
    const int expectedComponents = fourChannel ? 4 : grey ? 1 : 3;
    if (decompressor->output_components != expectedComponents) {
        refuseLoad("libjpeg gives %d components a pixel and %d are expected", decompressor->output_components,
            expectedComponents);
        return false;
    }
    if (!checkImageSize(decompressor->output_width, decompressor->output_height)) {
        return false;
    }
    picture = {static_cast<int>(decompressor->output_width), static_cast<int>(decompressor->output_height),
        grey ? Channels::grey : Channels::rgb, 3};
    return true;
}

// Reads the scanlines into the picture, top row first. A single-scan file is decoded as its
// rows are asked for: once its scan data has ended, the rows left are not in the file, so
// they stay black and no work is spent on them. The Huffman decoder reads ahead of what it
// decodes, so the source running out only means the end is near; the decoder itself says
// when it needs data past the end. Arithmetic decoding reads zeros past the end without a
// word, so there the source running out is the sign. Returns whether every row was read.
bool readRows(Reading& reading, const PixelPlane& plane)
{
    j_decompress_ptr decompressor = &reading.decompressor;
    const PictureRows rows(plane, true);
    const bool fourChannel = decompressor->out_color_space == JCS_CMYK;
    const JSAMPARRAY cmykRow = fourChannel ? (*decompressor->mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(decompressor),
                                                 JPOOL_IMAGE, decompressor->output_width * 4, 1)
                                           : nullptr;
    const bool decodedOnRequest = !jpeg_has_multiple_scans(decompressor);
    const bool arithmetic = decompressor->arith_code;
    const JDIMENSION height = decompressor->output_height;
    JDIMENSION lastRow = height;
    while (decompressor->output_scanline < lastRow) {
        unsigned char* const pictureRow = rows.row(static_cast<int>(decompressor->output_scanline));
        JSAMPROW row = fourChannel ? cmykRow[0] : pictureRow;
        jpeg_read_scanlines(decompressor, &row, 1);
        if (fourChannel) {
            invertedCmykToRgb(row, pictureRow, decompressor->output_width);
        }
        if (decodedOnRequest && lastRow == height
            && (reading.errors.scanDataEnded() || (arithmetic && reading.source.ranOut()))) {
            lastRow = std::min(height, decompressor->output_scanline + rowsAfterTheData);
        }
    }
    return lastRow == height;
}

} // namespace

// Only plain pointers and records without destructors live in these frames: the error exit
// jumps back here past any destructor.
std::unique_ptr<Image> decodeImage(FileData& file, ImagePart part)
{
    clearLoadFailure();
    Reading reading {};
    Image* volatile image = nullptr;
    reading.errors.install(&reading.decompressor);
    if (setjmp(reading.errors.jumpTarget())) {
        jpeg_destroy_decompress(&reading.decompressor);
        delete image;
        return nullptr;
    }
    PlainPicture picture;
    // Before jpeg_start_decompress, which reads every scan of a multi-scan file. Rows past
    // the end of a cut file are never written and stay black.
    if (!readHeaders(reading, file, picture) || (image = makePlainImage(picture, part, true).release()) == nullptr) {
        jpeg_destroy_decompress(&reading.decompressor);
        return nullptr;
    }
    jpeg_start_decompress(&reading.decompressor);
    // Finishing would ask for the rows left out; destroying the record ends the decode as well.
    if (readRows(reading, planeOf(*image))) {
        jpeg_finish_decompress(&reading.decompressor);
    }
    jpeg_destroy_decompress(&reading.decompressor);
    return std::unique_ptr<Image>(image);
}

bool readInfo(FileData& file, ImageInfo& info)
{
    clearLoadFailure();
    Reading reading {};
    reading.errors.install(&reading.decompressor);
    if (setjmp(reading.errors.jumpTarget())) {
        jpeg_destroy_decompress(&reading.decompressor);
        return false;
    }
    PlainPicture picture;
    const bool read = readHeaders(reading, file, picture);
    jpeg_destroy_decompress(&reading.decompressor);
    if (read) {
        info = plainImageInfo(picture);
    }
    return read;
}

} // namespace jpeg

} // namespace glintvale
