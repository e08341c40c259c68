// Files whose name does not say what they hold, read by their first bytes; and files loaded
// from memory, which must give what the same bytes give from disk.
#include "BmpFile.h"
#include "DdsFile.h"
#include "EncodedImages.h"
#include "Etc1sFile.h"
#include "KtxFile.h"
#include "LoaderTestBytes.h"
#include "ScratchDirectory.h"
#include "TgaFile.h"

#include "LoaderRegistry.h"
#include "Texture.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <memory>
#include <string>

using namespace glintvale;
using namespace imagefiles;

namespace {

struct Sample {
    const char* format;
    const char* extension;
    Bytes bytes;
};

// One small picture of each format that has a signature.
std::vector<Sample> samples()
{
    // Colour type 2 takes three samples per pixel, so the twelve values passed below fill the 2x2
    // picture exactly: 2 × 2 × 3 = 12.
    PngOptions png;
    png.width = 2;
    png.height = 2;
    png.colorType = 2;
    JpegOptions jpeg;
    jpeg.width = 8;
    jpeg.height = 8;
    // The order is relied on elsewhere: index 1 must stay the PNG, which other tests cut to 40
    // bytes or load from memory by that index.
    return {
        {"BMP", "bmp", bmpFile(BmpHeaderFields{2, 1, 24}, {}, {1, 2, 3, 4, 5, 6, 0, 0})},
        {"PNG", "png", encodePng({10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120}, png)},
        {"JPEG", "jpg", encodeJpeg(gradientSamples(8, 8, 3), jpeg)},
        {"DDS", "dds", ddsfile::file(ddsfile::uncompressed(1, 1, ddsfile::rgb, 32, 0xFF0000, 0xFF00, 0xFF, 0), {1, 2, 3, 4})},
        {"KTX 1", "ktx", ktxfile::ktx1File(ktxfile::Ktx1Fields {}, {noiseBytes(64, 1)})},
        {"KTX 2", "ktx2", ktxfile::ktx2File(ktxfile::Ktx2Fields {}, {noiseBytes(64, 2)})},
        {"Basis", "basis", [] {
             // One entry in each codebook; the slice below picks entry 0 of both for its single
             // 1x1 block.
             etc1sfile::Codebooks books;
             books.endpoints = {{4, 9, 30, 3}};
             books.selectors = {{0x1B, 0xE4, 0x1B, 0xE4}};
             // With alpha: decoded texels, which the comparison below reads whole.
             etc1sfile::BasisFields fields;
             fields.flags = 1 | 4;
             // The same slice fills both places of the image's pair, so both decode from the same
             // codebook entries.
             const Bytes slice = etc1sfile::slice(books, 1, 1, {0}, {0});
             return etc1sfile::basisFile(fields, books, {{{slice, slice}}});
         }()},
    };
}

// The texture is held by unique_ptr so every loaded picture is freed when the outcome goes out of
// scope. The reason is read right after the call, before any other load can change it.
struct Outcome {
    std::unique_ptr<Texture> texture;
    std::string reason;
    std::string messages; // the library's own two messages; the decoders' libraries may add theirs
};

// Keeps only the lines that start with "No loader for " or "Cannot load ", in their order and with
// their newlines, and drops anything else on stderr. For example, "libpng warning: x\nNo loader
// for a.jpg !!!\n" keeps only "No loader for a.jpg !!!\n".
std::string libraryMessages(const std::string& printed)
{
    std::string kept;
    std::size_t start = 0;
    while (start < printed.size()) {
        const std::size_t end = printed.find('\n', start);
        // With no newline left, takes the rest of the text; otherwise takes the line with its
        // '\n', hence end - start + 1.
        const std::string line = printed.substr(start, end == std::string::npos ? std::string::npos : end - start + 1);
        // rfind with position 0 can only match at the start, so this is a starts-with test.
        if (line.rfind("No loader for ", 0) == 0 || line.rfind("Cannot load ", 0) == 0) {
            kept += line;
        }
        // A last line without a newline is still examined once; setting start to the size then
        // ends the loop.
        start = end == std::string::npos ? printed.size() : end + 1;
    }
    return kept;
}

// Stderr capture starts before the load and is read back after it, so every message the load
// prints is caught and filtered. The reason is taken straight from lastLoadFailure, which records
// the latest load.
Outcome loadFile(const std::string& name)
{
    testing::internal::CaptureStderr();
    Outcome outcome;
    outcome.texture.reset(loadTexture(name.c_str()));
    outcome.reason = lastLoadFailure();
    outcome.messages = libraryMessages(testing::internal::GetCapturedStderr());
    return outcome;
}

// Same as loadFile through the memory entry point. The name may be null, which
// EmptyAndNamelessInput uses.
Outcome loadMemory(const Bytes& bytes, const char* name)
{
    testing::internal::CaptureStderr();
    Outcome outcome;
    outcome.texture.reset(loadTextureFromMemory(bytes.data(), bytes.size(), name));
    outcome.reason = lastLoadFailure();
    outcome.messages = libraryMessages(testing::internal::GetCapturedStderr());
    return outcome;
}

} // namespace

// Each sample is first loaded under its right name as the reference. It is then loaded under four
// fixed names and under every other sample's extension: with seven samples, that makes 4 + 6 = 10
// names. Each must load silently, with no reason and no library message, and match the reference
// in components, row order and pixels.
TEST(LoadByContent, EverySignatureUnderEveryOtherNameLoadsAsItsFormat)
{
    ScratchDirectory scratch;
    const std::vector<Sample> all = samples();
    for (const Sample& sample : all) {
        const std::string rightName = std::string("right.") + sample.extension;
        writeFile(rightName, sample.bytes);
        const Outcome right = loadFile(rightName);
        ASSERT_NE(right.texture, nullptr) << rightName << ": " << right.reason;

        // No extension, an unknown one, an unknown one in upper case, and .tga, whose format has
        // no signature, so the content's signature must win over the name.
        std::vector<std::string> names = {"no-extension", "unknown.img", "upper.IMG", "mapped.tga"};
        for (const Sample& other : all) {
            // Comparing addresses skips the sample's own extension, which the right name already
            // covers.
            if (&other != &sample) {
                names.push_back(std::string("misnamed.") + other.extension);
            }
        }
        for (const std::string& name : names) {
            SCOPED_TRACE(std::string(sample.format) + " as " + name);
            // Every name is rewritten for each sample, so no file is left over from the previous
            // sample.
            writeFile(name, sample.bytes);
            const Outcome outcome = loadFile(name);
            ASSERT_NE(outcome.texture, nullptr) << outcome.reason;
            EXPECT_EQ(outcome.reason, "");
            EXPECT_EQ(outcome.messages, "");
            EXPECT_EQ(outcome.texture->components, right.texture->components);
            EXPECT_EQ(outcome.texture->rowZeroIsTop, right.texture->rowZeroIsTop);
            EXPECT_EQ(pixelsOf(*outcome.texture), pixelsOf(*right.texture));
        }
    }
}

// A cut PNG and a GIF header, for which no loader exists, under several names. The reason must
// start with what the name said and what the content held. Across these cases, a library message
// appears only when the name has an extension.
TEST(LoadByContent, RefusalsNameWhatWasTried)
{
    ScratchDirectory scratch;
    const Bytes png = samples()[1].bytes;
    // 40 bytes keep the 8-byte PNG signature, so the content is still recognised as PNG, but the
    // data stops early; every PNG reason therefore names byte 40.
    const Bytes cutPng(png.begin(), png.begin() + 40);
    const Bytes gif = {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0};
    struct Case {
        const char* name;
        Bytes bytes;
        std::string reason;
        std::string message;
    };
    const Case cases[] = {
        {"cut.jpg", cutPng, "the file is named .jpg but holds a PNG: the PNG data ends at byte 40",
            "No loader for cut.jpg !!!\n"},
        {"cut.gif", cutPng, "the file is named .gif but holds a PNG: the PNG data ends at byte 40",
            "No loader for cut.gif !!!\n"},
        {"cut", cutPng, "the file name has no extension and the file holds a PNG: the PNG data ends at byte 40", ""},
        {"cut.png", cutPng, "the PNG data ends at byte 40", "No loader for cut.png !!!\n"},
        {"picture.gif", gif, "no loader for the extension \"gif\"", "No loader for picture.gif !!!\n"},
        {"picture", gif, "the file name has no extension", ""},
        {"picture.png", gif, "not a PNG file", "No loader for picture.png !!!\n"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        writeFile(test.name, test.bytes);
        const Outcome outcome = loadFile(test.name);
        EXPECT_EQ(outcome.texture, nullptr);
        // Only the expected prefix is compared, so any further detail the loader adds after it
        // does not matter.
        EXPECT_EQ(outcome.reason.substr(0, test.reason.size()), test.reason);
        EXPECT_EQ(outcome.messages, test.message);
    }
}

// Adds a TGA, which has no signature, and cut PNG and TGA files, so failures are compared as well
// as successes. Every case is loaded from disk and from memory under three names.
TEST(LoadFromMemory, GivesWhatTheSameFileGives)
{
    ScratchDirectory scratch;
    std::vector<Sample> cases = samples();
    const Bytes tga = tgaFile(TgaFields{2, 24, 1, 1}, {1, 2, 3});
    cases.push_back({"TGA", "tga", tga});
    // Appending leaves index 1 as the PNG; its first 40 bytes are taken here.
    cases.push_back({"cut PNG", "png", Bytes(cases[1].bytes.begin(), cases[1].bytes.begin() + 40)});
    cases.push_back({"cut TGA", "tga", Bytes(tga.begin(), tga.begin() + 10)});
    for (const Sample& sample : cases) {
        for (const std::string& name :
            {std::string("picture.") + sample.extension, std::string("picture"), std::string("dir.v2/picture.IMG")}) {
            SCOPED_TRACE(std::string(sample.format) + " as " + name);
            // Needed before the first write into dir.v2; it does nothing once the folder exists.
            std::filesystem::create_directories("dir.v2");
            writeFile(name, sample.bytes);
            const Outcome fromFile = loadFile(name);
            const Outcome fromMemory = loadMemory(sample.bytes, name.c_str());
            EXPECT_EQ(fromMemory.reason, fromFile.reason);
            EXPECT_EQ(fromMemory.messages, fromFile.messages);
            // ASSERT stops here when only one side loaded, so the dereferences below never meet a
            // null texture.
            ASSERT_EQ(fromMemory.texture != nullptr, fromFile.texture != nullptr);
            if (fromFile.texture) {
                EXPECT_EQ(fromMemory.texture->width, fromFile.texture->width);
                EXPECT_EQ(fromMemory.texture->components, fromFile.texture->components);
                EXPECT_EQ(pixelsOf(*fromMemory.texture), pixelsOf(*fromFile.texture));
            }
        }
    }
}

// Each char is cast to unsigned char before toupper, since passing a negative char value other
// than EOF is undefined.
std::string upperCase(std::string text)
{
    for (char& c : text) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return text;
}

// Only the file's own name gives it an extension: a folder's dots never do, and text after
// the last dot too long to be an extension (127 characters or more) counts as none. Every
// format under every kind of name: loadTexture and loadTextureFromMemory give the same
// outcome, reason and messages, and the outcome expected of the name.
TEST(LoadByName, TheFilesOwnNameGivesItsExtensionForBothEntryPoints)
{
    ScratchDirectory scratch;
    std::vector<Sample> formats = samples();
    formats.push_back({"TGA", "tga", tgaFile(TgaFields{2, 24, 1, 1}, {1, 2, 3})});
    // The folder's dot is followed by 130 characters, longer than any extension, so neither the
    // folder nor its suffix may give "picture" an extension.
    const std::string longFolder = "x." + std::string(130, 'f');
    struct Name {
        std::string name;
        std::string tgaReason; // a TGA file has no signature: what refuses it here; empty where it loads
    };
    for (const Sample& format : formats) {
        const Name names[] = {
            {std::string("picture.") + format.extension, ""},
            {"PICTURE." + upperCase(format.extension), ""},
            {"picture", "the file name has no extension"},
            {".cache.d/picture", "the file name has no extension"},
            {std::string("dir.") + (format.extension == std::string("png") ? "jpg" : "png") + "/picture",
                "the file name has no extension"},
            {longFolder + "/picture", "the file name has no extension"},
            {"picture.", "no loader for the extension \"\""},
            {"picture." + std::string(126, 'e'), "no loader for the extension \"" + std::string(126, 'e') + "\""},
            {"picture." + std::string(127, 'e'), "the file name has no extension"},
            {"picture." + std::string(130, 'e'), "the file name has no extension"},
        };
        for (const Name& name : names) {
            SCOPED_TRACE(std::string(format.format) + " as " + name.name);
            const std::filesystem::path folder = std::filesystem::path(name.name).parent_path();
            if (!folder.empty()) {
                std::filesystem::create_directories(folder);
            }
            writeFile(name.name, format.bytes);
            const Outcome fromFile = loadFile(name.name);
            const Outcome fromMemory = loadMemory(format.bytes, name.name.c_str());
            EXPECT_EQ(fromMemory.reason, fromFile.reason);
            EXPECT_EQ(fromMemory.messages, fromFile.messages);
            EXPECT_EQ(fromMemory.texture != nullptr, fromFile.texture != nullptr);
            // Every format with a signature loads under all these names; TGA loads only under its
            // own extension, in either case.
            const bool loads = format.format != std::string("TGA") || name.tgaReason.empty();
            EXPECT_EQ(fromFile.texture != nullptr, loads) << fromFile.reason;
            // Pixels are compared only when both sides loaded; a mismatch in loading is already
            // reported above.
            if (loads && fromFile.texture && fromMemory.texture) {
                EXPECT_EQ(pixelsOf(*fromMemory.texture), pixelsOf(*fromFile.texture));
            } else if (!loads) {
                // For TGA, the exact reason is fixed by the name: "picture." gives an empty
                // extension, 126 letters still count as an extension, and 127 or more count as
                // none.
                EXPECT_EQ(fromFile.reason, name.tgaReason);
            }
        }
    }
}

TEST(LoadFromMemory, EmptyAndNamelessInput)
{
    const Bytes png = samples()[1].bytes;
    // With no name, the PNG signature alone chooses the loader; the sample is 2 pixels wide.
    const Outcome nameless = loadMemory(png, nullptr);
    ASSERT_NE(nameless.texture, nullptr) << nameless.reason;
    EXPECT_EQ(nameless.texture->width, 2);

    // Empty input is refused before any loader looks at it, and the message quotes the name in the
    // "Cannot load" form rather than "No loader for".
    const Outcome empty = loadMemory({}, "empty.png");
    EXPECT_EQ(empty.texture, nullptr);
    EXPECT_EQ(empty.reason, "the file is empty");
    EXPECT_EQ(empty.messages, "Cannot load \"empty.png\"\n");
}
