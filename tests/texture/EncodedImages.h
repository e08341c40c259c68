// What the JPEG and PNG loader tests share besides the encoders: sample pictures, and the
// loaders run on bytes that end at an inaccessible page.
#pragma once

#include "JpegEncoder.h"
#include "LoaderTestBytes.h"
#include "PngEncoder.h"
#include "TestBytes.h"

#include "Texture.h"

#include <memory>

// A smooth picture with some detail, which JPEG keeps without heavy artefacts.
imagefiles::Bytes gradientSamples(int width, int height, int components);

// The loaders run on a copy of the file that ends right before an inaccessible page: a read
// past the data crashes the test.
std::unique_ptr<glintvale::Texture> loadJpeg(const imagefiles::Bytes& file);
std::unique_ptr<glintvale::Texture> loadPng(const imagefiles::Bytes& file);
// The PNG decoding big images get, whatever the file's size: the image data inflated with zlib
// into a band of two rows at a time.
std::unique_ptr<glintvale::Texture> loadPngStreamed(const imagefiles::Bytes& file);
