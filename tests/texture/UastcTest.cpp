// UASTC LDR 4x4 blocks: the public encoder's KTX 2 files (../shared/corpus/basis) against the
// public transcoder's pictures of every level and face, the BC7 repack against the decoded
// picture, damaged blocks, and the upload paths on Mesa with formats made unavailable.
#include "GlState.h"
#include "LoaderTestBytes.h"

#include "LoadFailure.h"

#include "CompressedFormats.h"
#include "CompressedTexture.h"
#include "CreateTexture.h"
#include "CubeTexture.h"
#include "Ktx2Loader.h"
#include "PngLoader.h"
#include "blocks/BlockDecoders.h"
#include "blocks/BlockLevels.h"
#include "blocks/UastcBlocks.h"

#include <gtest/gtest.h>

#include <dirent.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace glintvale;
using imagefiles::Bytes;

namespace {

const std::string corpus = GLINTVALE_CORPUS_DIR "/basis";

Bytes readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool corpusPresent()
{
    return std::ifstream(corpus + "/manifest.json").good();
}

// RGBA texels of a picture of 3 or 4 components, its top row first: the order in which the
// corpus's files store their blocks, and in which the transcoder's pictures keep them.
Bytes topFirstRgba(const Texture& picture)
{
    Bytes rgba(static_cast<std::size_t>(picture.width) * picture.height * 4, 255);
    for (int row = 0; row < picture.height; ++row) {
        const int from = picture.rowZeroIsTop ? row : picture.height - 1 - row;
        for (int x = 0; x < picture.width; ++x) {
            std::copy_n(picture.pixels + (static_cast<std::size_t>(from) * picture.width + x) * picture.components,
                std::min(picture.components, 4), rgba.data() + (static_cast<std::size_t>(row) * picture.width + x) * 4);
        }
    }
    return rgba;
}

const BlockFormat& uastcBlocks()
{
    return findCompressedFormat(uastc4x4Format)->blocks;
}

int levelWidth(int size, int level)
{
    return std::max(size >> level, 1);
}

// Level `level` of UASTC blocks holding every level from the top, decoded to RGBA.
Bytes decodeLevel(const unsigned char* levels, int width, int height, int level)
{
    for (int l = 0; l < level; ++l) {
        levels += CompressedTexture::levelSize(uastc4x4Format, levelWidth(width, l), levelWidth(height, l));
    }
    const int w = levelWidth(width, level);
    const int h = levelWidth(height, level);
    Bytes rgba(static_cast<std::size_t>(w) * h * 4);
    decodeBlockLevel(uastcBlocks(), w, h, levels, rgba.data(), 4);
    return rgba;
}

int largestDifference(const Bytes& first, const Bytes& second)
{
    int largest = 0;
    for (std::size_t i = 0; i < first.size() && i < second.size(); ++i) {
        largest = std::max(largest, std::abs(first[i] - second[i]));
    }
    return largest;
}

double psnr(const Bytes& first, const Bytes& second)
{
    double squares = 0;
    for (std::size_t i = 0; i < first.size(); ++i) {
        const double difference = static_cast<double>(first[i]) - second[i];
        squares += difference * difference;
    }
    const double mean = squares / static_cast<double>(first.size());
    return mean == 0 ? 99.0 : 10.0 * std::log10(255.0 * 255.0 / mean);
}

// reference/FILE.levelL.faceF.png of the corpus's KTX 2 UASTC files, by file.
struct ReferencePicture {
    std::string png;
    int level;
    int face;
};

std::map<std::string, std::vector<ReferencePicture>> uastcReferences()
{
    std::map<std::string, std::vector<ReferencePicture>> byFile;
    DIR* folder = opendir((corpus + "/reference").c_str());
    if (folder == nullptr) {
        return byFile;
    }
    while (const dirent* entry = readdir(folder)) {
        const std::string name = entry->d_name;
        const std::size_t levelAt = name.find(".ktx2.level");
        if (name.rfind("uastc_", 0) != 0 || levelAt == std::string::npos) {
            continue;
        }
        int level = 0;
        int face = 0;
        if (std::sscanf(name.c_str() + levelAt, ".ktx2.level%d.face%d.png", &level, &face) == 2) {
            byFile[name.substr(0, levelAt + 5)].push_back({corpus + "/reference/" + name, level, face});
        }
    }
    closedir(folder);
    return byFile;
}

// Each face's blocks with all their levels: the KTX 2 loader's texture, or every face of the
// cube map.
std::vector<std::unique_ptr<Texture>> facesOf(const std::string& path)
{
    std::vector<std::unique_ptr<Texture>> faces;
    const std::unique_ptr<CubeTexture> cube(loadCubeTexture(path.c_str()));
    if (cube != nullptr && cube->pixels != nullptr) {
        for (int face = 0; face < CubeTexture::faceCount; ++face) {
            faces.push_back(cube->faceTexture(face));
        }
    } else {
        faces.push_back(loadBytes<Ktx2Loader>(readFile(path)));
    }
    return faces;
}

} // namespace

// Every level and face of every KTX 2 UASTC file of the corpus decodes within 1 per channel
// of the public transcoder's picture; the largest difference per file is printed.
TEST(UastcCorpus, EveryLevelAndFaceMatchesTheTranscodersPicture)
{
    if (!corpusPresent()) {
        GTEST_SKIP() << "no Basis Universal corpus at " << corpus;
    }
    const auto references = uastcReferences();
    ASSERT_FALSE(references.empty());
    for (const auto& [file, pictures] : references) {
        SCOPED_TRACE(file);
        const auto faces = facesOf(corpus + "/" + file);
        int largest = 0;
        for (const ReferencePicture& picture : pictures) {
            SCOPED_TRACE(picture.png);
            ASSERT_LT(static_cast<std::size_t>(picture.face), faces.size());
            const Texture* face = faces[static_cast<std::size_t>(picture.face)].get();
            ASSERT_NE(face, nullptr) << lastLoadFailure();
            ASSERT_EQ(face->format, uastc4x4Format);
            const std::unique_ptr<Texture> expected = loadBytes<PngLoader>(readFile(picture.png));
            ASSERT_NE(expected, nullptr);
            const Bytes ours = decodeLevel(face->pixels, face->width, face->height, picture.level);
            ASSERT_EQ(ours.size(), static_cast<std::size_t>(expected->width) * expected->height * 4);
            largest = std::max(largest, largestDifference(ours, topFirstRgba(*expected)));
        }
        std::printf("%-32s %zu pictures, largest channel difference %d\n", file.c_str(), pictures.size(), largest);
        EXPECT_LE(largest, 1);
    }
}
