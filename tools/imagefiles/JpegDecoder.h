// libjpeg's own decode of a JPEG file held in memory: the reference the JPEG loader tests
// compare with and the benchmarks time.
#pragma once

#include "ImageBytes.h"

#include <memory>

namespace imagefiles {

struct JpegSamples {
    // width x height x components bytes, top row first; allocated without being cleared, so
    // that a benchmark times the decode alone.
    std::unique_ptr<unsigned char[]> samples;
    int width = 0;
    int height = 0;
    int components = 0;
};

// With libjpeg's defaults: RGB for colour files, one grey sample per pixel for greyscale files.
JpegSamples decodeJpeg(const Bytes& file);

} // namespace imagefiles
