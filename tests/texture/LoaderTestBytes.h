// Bytes as the loader tests use them: running a loader on a file held in memory or on its
// prefixes, reading the decoded rows back, and a palette whose entries name their index.
#pragma once

#include "ImageBytes.h"

#include "CompressedTexture.h"
#include "FileData.h"
#include "LoadFailure.h"
#include "Texture.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

// The Loader's texture for the bytes as a whole file, or null when it refuses them.
template <class Loader>
std::unique_ptr<glintvale::Texture> loadBytes(const imagefiles::Bytes& bytes)
{
    glintvale::FileData file("test", bytes.data(), static_cast<int>(bytes.size()));
    Loader loader;
    return std::unique_ptr<glintvale::Texture>(loader.load(&file));
}

inline imagefiles::Bytes firstBytes(const imagefiles::Bytes& bytes, std::size_t count)
{
    return imagefiles::Bytes(bytes.begin(), bytes.begin() + static_cast<long>(count));
}

// A file cut after `length` bytes, and whether the loader must still give a texture.
struct Slice {
    const char* name;
    std::size_t length;
    bool loads;
};

// The Loader on each slice of the file; `checkTexture(texture, length)` then looks at every
// texture it gives.
template <class Loader, class CheckTexture>
void expectSlicesLoad(const imagefiles::Bytes& file, const std::vector<Slice>& slices, CheckTexture checkTexture)
{
    for (const Slice& slice : slices) {
        SCOPED_TRACE(slice.name);
        const std::unique_ptr<glintvale::Texture> texture = loadBytes<Loader>(firstBytes(file, slice.length));
        EXPECT_EQ(texture != nullptr, slice.loads);
        if (texture != nullptr) {
            checkTexture(*texture, slice.length);
        }
    }
}

template <class Loader>
void expectSlicesLoad(const imagefiles::Bytes& file, const std::vector<Slice>& slices)
{
    expectSlicesLoad<Loader>(file, slices, [](const glintvale::Texture&, std::size_t) {});
}

// The first `keep` bytes of a file, and the reason the loader must give for them.
struct Cut {
    const char* what;
    const imagefiles::Bytes& file;
    std::size_t keep;
    const char* reason;
};

// Each cut is refused with its reason; the cut is an exact-size copy, so a sanitizer sees any
// read past its end.
template <class Loader>
void expectCutsRefused(const std::vector<Cut>& cuts)
{
    for (const Cut& cut : cuts) {
        SCOPED_TRACE(cut.what);
        EXPECT_EQ(loadBytes<Loader>(firstBytes(cut.file, cut.keep)), nullptr);
        EXPECT_STREQ(glintvale::lastLoadFailure(), cut.reason);
    }
}

// Every byte of the texture's top level, or of all its blocks when it is compressed.
inline imagefiles::Bytes pixelsOf(const glintvale::Texture& texture)
{
    const std::size_t size = texture.compressed
        ? static_cast<std::size_t>(static_cast<const glintvale::CompressedTexture&>(texture).dataSize)
        : static_cast<std::size_t>(texture.width) * texture.height * texture.components;
    return imagefiles::Bytes(texture.pixels, texture.pixels + size);
}

// The bytes of texture row `row` (row 0 is the bottom of the picture).
inline imagefiles::Bytes textureRow(const glintvale::Texture& texture, int row)
{
    const std::size_t stride = static_cast<std::size_t>(texture.width) * texture.components;
    const unsigned char* start = texture.pixels + row * stride;
    return imagefiles::Bytes(start, start + stride);
}

// A bitmap palette of `count` entries where entry i is red i, green 100 + i, blue 200 - i, so
// every index decodes to a colour that names it.
inline imagefiles::Bytes countingPalette(int count)
{
    imagefiles::Bytes palette;
    for (int i = 0; i < count; ++i) {
        palette.insert(palette.end(), {static_cast<unsigned char>(200 - i), static_cast<unsigned char>(100 + i),
                                          static_cast<unsigned char>(i), 0});
    }
    return palette;
}
