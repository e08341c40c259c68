// JPEG files encoded in memory by libjpeg.
#pragma once

#include "ImageBytes.h"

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
};

// samples: width x height x components bytes, top row first.
Bytes encodeJpeg(const Bytes& samples, const JpegOptions& options);
