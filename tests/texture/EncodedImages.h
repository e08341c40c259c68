// JPEG and PNG files encoded in memory by the libraries themselves, and the texture loaders
// run on such bytes, for the JPEG and PNG loader tests.
#pragma once

#include "LoaderTestBytes.h"

#include "Texture.h"

#include <memory>
#include <vector>

struct JpegOptions {
    int width = 16;
    int height = 16;
    // 1 grey, 3 RGB, 4 CMYK.
    int components = 3;
    bool subsampled = false;
    bool progressive = false;
    int restartInterval = 0;
};

// samples: width x height x components bytes, top row first.
Bytes encodeJpeg(const Bytes& samples, const JpegOptions& options);

// libjpeg's own decode with its defaults, top row first: RGB for colour files, one grey
// sample per pixel for greyscale files.
Bytes decodeJpegDirectly(const Bytes& file, int& components);

struct PngOptions {
    int width = 1;
    int height = 1;
    int colorType = 0;
    int bitDepth = 8;
    bool interlaced = false;
    // Red, green, blue per entry.
    Bytes palette;
    // Written as a tRNS chunk when not empty: alpha per palette entry, or one 16-bit
    // colour key (grey, or red, green, blue) as the format stores it.
    Bytes transparency;
};

// samples: one value per sample (width x height x channels), top row first, each within the
// bit depth; palette images give indices.
Bytes encodePng(const std::vector<unsigned>& samples, const PngOptions& options);

// Deterministic pseudo-random bytes.
Bytes noiseBytes(std::size_t count, unsigned seed);

// A smooth picture with some detail, which JPEG keeps without heavy artefacts.
Bytes gradientSamples(int width, int height, int components);

// The loaders run on a copy of the file that ends right before an inaccessible page: a read
// past the data crashes the test.
std::unique_ptr<Texture> loadJpeg(const Bytes& file);
std::unique_ptr<Texture> loadPng(const Bytes& file);
