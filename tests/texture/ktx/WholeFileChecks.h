// What every whole-file decode of a KTX or Basis file must keep: the headers alone give the
// info the decode gives, and the bytes read as a file decode as they do from memory.
#pragma once

#include "ImageBytes.h"

#include "Image.h"
#include "LoadFailure.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>

// Every field of the info, to compare and to show.
inline std::string infoText(const glintvale::ImageInfo& info)
{
    std::ostringstream text;
    text << info.width << "x" << info.height << "x" << info.depth << ", " << info.levels << " levels, " << info.faces
         << " faces, " << info.layers << " layers, " << (info.compressed ? "blocks " : "texels ") << info.format << ", "
         << info.components << " components, block format " << info.blockFormat << ", " << info.fileFormat;
    return text.str();
}

// loadImage of the bytes from memory under `name` ("array.ktx2"), checked against
// readImageInfo of the same bytes and against both read as a file of that name. Null, with a
// failure, when the bytes do not decode.
inline std::unique_ptr<glintvale::Image> wholeFileChecked(const imagefiles::Bytes& bytes, const std::string& name)
{
    std::unique_ptr<glintvale::Image> image = glintvale::loadImageFromMemory(bytes.data(), bytes.size(), name.c_str());
    if (image == nullptr) {
        ADD_FAILURE() << name << " does not decode: " << glintvale::lastLoadFailure();
        return nullptr;
    }
    glintvale::ImageInfo fromHeaders;
    EXPECT_TRUE(glintvale::readImageInfoFromMemory(bytes.data(), bytes.size(), name.c_str(), fromHeaders))
        << glintvale::lastLoadFailure();
    EXPECT_EQ(infoText(fromHeaders), infoText(image->info()));

    const std::filesystem::path path = std::filesystem::path(testing::TempDir()) / name;
    EXPECT_TRUE(imagefiles::writeFile(path.string(), bytes));
    const std::unique_ptr<glintvale::Image> fromFile = glintvale::loadImage(path.c_str());
    glintvale::ImageInfo fileHeaders;
    EXPECT_TRUE(glintvale::readImageInfo(path.c_str(), fileHeaders)) << glintvale::lastLoadFailure();
    std::filesystem::remove(path);
    EXPECT_EQ(infoText(fileHeaders), infoText(image->info()));
    if (fromFile == nullptr) {
        ADD_FAILURE() << name << " does not decode as a file: " << glintvale::lastLoadFailure();
        return image;
    }
    EXPECT_EQ(infoText(fromFile->info()), infoText(image->info()));
    EXPECT_EQ(fromFile->rowZeroIsTop(), image->rowZeroIsTop());
    EXPECT_EQ(fromFile->totalBytes(), image->totalBytes());
    if (fromFile->totalBytes() == image->totalBytes()) {
        EXPECT_TRUE(std::equal(image->data(), image->data() + image->totalBytes(), fromFile->data()))
            << name << ": the file's picture differs from the memory's";
    }
    return image;
}
