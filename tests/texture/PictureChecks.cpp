/*
 * Implements the picture checks by serving files from memory under a name, so the library's
 * by-name loaders read them without touching the disk. ServedFile adds a source to fileSources for
 * as long as it lives and removes it on destruction. Each check first serves the file, then
 * compares what loadImage, readImageInfo, readImageInfoFromMemory and loadTexture give, using
 * describe() so that failures print every field. expectSameAsStb decodes the same bytes with
 * stb_image, whose implementation is compiled into this file by the define below, and compares row
 * for row after putting the texture's rows top first.
 */
#include "PictureChecks.h"

#include "FileData.h"
#include "FileSource.h"
#include "LoadFailure.h"
#include "LoaderRegistry.h"
#include "Texture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

using namespace glintvale;
using namespace imagefiles;

class ServedFile::Source : public FileSource {
public:
    Source(std::string name, Bytes bytes)
        : name(std::move(name))
        , bytes(std::move(bytes))
    {
    }

    FileData* open(const std::string& asked) override
    {
        // Answers only the exact name; the FileData points into this Source's own bytes, so it is
        // valid only while the ServedFile lives.
        return asked == name ? new FileData(name, bytes.data(), static_cast<int>(bytes.size())) : nullptr;
    }

private:
    std::string name;
    Bytes bytes;
};

ServedFile::ServedFile(std::string name, Bytes bytes)
    : source(new Source(std::move(name), std::move(bytes)))
{
    fileSources.push_back(source);
}

ServedFile::~ServedFile()
{
    // Removed from the list before deletion, so the library never holds a deleted source;
    // erase-remove drops every copy of the pointer.
    fileSources.erase(std::remove(fileSources.begin(), fileSources.end(), source), fileSources.end());
    delete source;
}

std::string describe(const ImageInfo& info)
{
    return std::to_string(info.width) + "x" + std::to_string(info.height) + "x" + std::to_string(info.depth) + ", "
        + std::to_string(info.levels) + " levels, " + std::to_string(info.faces) + " faces, "
        + std::to_string(info.layers) + " layers, " + (info.compressed ? "blocks " : "texels ") + info.format + ", "
        + std::to_string(info.components) + " components, block format " + std::to_string(info.blockFormat)
        + ", file format \"" + info.fileFormat + "\"";
}

namespace {

// The texture's pixels with the top row first.
Bytes upright(const Texture& texture)
{
    const std::size_t stride = static_cast<std::size_t>(texture.width) * texture.components;
    Bytes rows;
    for (int row = 0; row < texture.height; ++row) {
        // When row zero is the bottom, output row r comes from stored row height-1-r; with height
        // 3, row 0 is read from stored row 2.
        const int stored = texture.rowZeroIsTop ? row : texture.height - 1 - row;
        const unsigned char* start = texture.pixels + stored * stride;
        rows.insert(rows.end(), start, start + stride);
    }
    return rows;
}

} // namespace

void expectPicture(const std::string& name, const Bytes& file, const ExpectedPicture& expected)
{
    SCOPED_TRACE(name);
    const ServedFile served(name, file);
    const std::unique_ptr<Image> image = loadImage(name.c_str());
    ASSERT_NE(image, nullptr) << lastLoadFailure();
    EXPECT_EQ(image->shape().channels, expected.channels);
    EXPECT_EQ(image->info().components, expected.textureComponents);
    EXPECT_EQ(image->rgba8(), expected.rgba);

    ImageInfo fromHeaders;
    ASSERT_TRUE(readImageInfo(name.c_str(), fromHeaders)) << lastLoadFailure();
    // Info read from the headers alone must match the info of the fully decoded picture.
    EXPECT_EQ(describe(fromHeaders), describe(image->info()));
    ImageInfo fromMemory;
    ASSERT_TRUE(readImageInfoFromMemory(file.data(), file.size(), name.c_str(), fromMemory)) << lastLoadFailure();
    EXPECT_EQ(describe(fromMemory), describe(fromHeaders));

    const std::unique_ptr<Texture> texture(loadTexture(name.c_str()));
    ASSERT_NE(texture, nullptr) << lastLoadFailure();
    EXPECT_EQ(texture->components, expected.textureComponents);
}

void expectSameAsStb(const std::string& name, const Bytes& file, int fewestChannels)
{
    const ServedFile served(name, file);
    // Asks stb_image and loadTexture for each channel count from fewestChannels up to 4, so every
    // conversion is compared.
    for (int channels = fewestChannels; channels <= 4; ++channels) {
        SCOPED_TRACE(name + " with " + std::to_string(channels) + " channels");
        int width = 0;
        int height = 0;
        int stored = 0;
        unsigned char* decoded
            = stbi_load_from_memory(file.data(), static_cast<int>(file.size()), &width, &height, &stored, channels);
        ASSERT_NE(decoded, nullptr) << stbi_failure_reason();
        // stb_image returns width*height*channels bytes with the top row first, which is why the
        // texture is turned upright before comparing.
        const Bytes reference(decoded, decoded + static_cast<std::size_t>(width) * height * channels);
        stbi_image_free(decoded);

        const std::unique_ptr<Texture> texture(loadTexture(name.c_str(), channels));
        ASSERT_NE(texture, nullptr) << lastLoadFailure();
        ASSERT_EQ(texture->width, width);
        ASSERT_EQ(texture->height, height);
        ASSERT_EQ(texture->components, channels);
        EXPECT_EQ(upright(*texture), reference);
    }
}

void expectHeadersRefused(const std::string& name, const Bytes& file, const std::string& reason)
{
    SCOPED_TRACE(name);
    const ServedFile served(name, file);
    EXPECT_EQ(loadImage(name.c_str()), nullptr);
    EXPECT_EQ(lastLoadFailure(), reason);
    ImageInfo info;
    EXPECT_FALSE(readImageInfo(name.c_str(), info));
    // readImageInfo must refuse with the same reason that loadImage gave.
    EXPECT_EQ(lastLoadFailure(), reason);
}

void expectDamagePastHeaders(const std::string& name, const Bytes& damaged, const Bytes& intact)
{
    SCOPED_TRACE(name);
    // The intact file is decoded from memory only to obtain the expected info; the damaged bytes
    // are then served under the same name.
    const std::unique_ptr<Image> whole = loadImageFromMemory(intact.data(), intact.size(), name.c_str());
    ASSERT_NE(whole, nullptr) << lastLoadFailure();
    const ServedFile served(name, damaged);
    EXPECT_EQ(loadImage(name.c_str()), nullptr);
    ImageInfo info;
    // Header reading must still succeed on the damaged file, because its damage lies past the
    // headers.
    ASSERT_TRUE(readImageInfo(name.c_str(), info)) << lastLoadFailure();
    EXPECT_EQ(describe(info), describe(whole->info()));
}
