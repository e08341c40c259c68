// What a JPEG file may cost to decode before a picture comes out of it: how many scans it may
// have, and the whole-image coefficient buffer and block decodes of a multi-scan file,
// bounded by what the file can hold.
#pragma once

#include <cstdio>

#include <jpeglib.h>

namespace glintvale {

// The work a multi-scan decode has done so far, counted at each scan it starts; install it
// as the decompressor's progress monitor before any scan is read.
struct JpegScanProgress {
    jpeg_progress_mgr library;
    int scansCounted;
    unsigned long long blockDecodes;

    void install(j_decompress_ptr decompressor);
};

// Multi-scan files (progressive ones among them) are decoded into a coefficient buffer for
// the whole image before the first row comes out: false, with the reason set, when the file
// is far too small to describe it, or, where the coding gives no such floor, when the picture
// is over the limit. Call after jpeg_read_header.
bool checkCoefficientBuffer(j_decompress_ptr decompressor, int fileBytes);

} // namespace glintvale
