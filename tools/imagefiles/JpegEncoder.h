// JPEG files encoded in memory by libjpeg.
#pragma once

#include "ImageBytes.h"

namespace imagefiles {

// In the order most callers give them.
struct JpegOptions {
    int width = 1;
    int height = 1;
    // 1 grey, 3 RGB, 4 CMYK.
    int components = 3;
    // Colour files only: libjpeg's 4:2:0 instead of full-resolution chroma.
    bool subsampled = false;
    bool progressive = false;
    // MCUs between restart markers; 0: none.
    int restartInterval = 0;
    int quality = 90;
    // Four-channel files only: libjpeg's YCCK transform instead of plain CMYK, and whether
    // the Adobe marker (which names the transform) is written.
    bool ycck = false;
    bool adobeMarker = true;
    bool arithmetic = false;
};

// samples: width x height x components bytes, top row first; four-channel samples are
// stored as given (files store CMYK inverted, 0 being full ink).
Bytes encodeJpeg(const Bytes& samples, const JpegOptions& options);

} // namespace imagefiles
