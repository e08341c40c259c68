#include "LoaderRegistry.h"

#include "FileData.h"
#include "ImageFormats.h"
#include "Texture.h"
#include "TextureFromImage.h"
#include "basis/BasisLoader.h"
#include "bmp/BmpLoader.h"
#include "common/LoadRefusal.h"
#include "common/OpenFile.h"
#include "dds/DdsLoader.h"
#include "jpeg/JpegLoader.h"
#include "ktx/Ktx1Loader.h"
#include "ktx/Ktx2Loader.h"
#include "png/PngLoader.h"
#include "tga/TgaLoader.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>

namespace glintvale {

std::map<std::string, TextureLoader*> loaderRegistry;

namespace {

std::once_flag standardLoadersRegistered;

// The library's own loaders, which live as long as the process; each key gets an object of its own.
struct StandardLoaders {
    BasisLoader basis;
    BmpLoader bmp;
    DdsLoader dds;
    JpegLoader jpg;
    JpegLoader jpeg;
    Ktx1Loader ktx;
    Ktx2Loader ktx2;
    PngLoader png;
    TgaLoader tga;
};

StandardLoaders& standardLoaders()
{
    static StandardLoaders loaders;
    return loaders;
}

// Whether a refusal prints its message: names without any dot, or whose last dot is followed
// by more than an extension can hold, are refused quietly, as callers of the library expect.
bool printsMessages(const char* fileName)
{
    const char* dot = std::strrchr(fileName, '.');
    return dot != nullptr && std::strlen(dot) < extensionLimit;
}

TextureLoader* registeredLoader(const std::string& key)
{
    const auto entry = loaderRegistry.find(key);
    return entry == loaderRegistry.end() ? nullptr : entry->second;
}

// Whether the key's loader is still the library's own, which reads through the picture model.
bool isStandardLoader(const std::string& key, const TextureLoader* loader)
{
    StandardLoaders& standard = standardLoaders();
    const TextureLoader* own[] = {&standard.basis, &standard.bmp, &standard.dds, &standard.jpg, &standard.jpeg,
        &standard.ktx, &standard.ktx2, &standard.png, &standard.tga};
    for (const TextureLoader* candidate : own) {
        if (candidate == loader) {
            return imageFormatFor(key) != nullptr;
        }
    }
    return false;
}

// Textures from the registered loaders: as they give them, or with the channels asked for.
class TextureReading : public FormatReading {
public:
    explicit TextureReading(int channels)
        : channels(channels)
    {
    }

    bool reads(const std::string& key) const override { return registeredLoader(key) != nullptr; }
    bool sameReader(const std::string& first, const std::string& second) const override
    {
        return registeredLoader(first) == registeredLoader(second);
    }
    bool decode(const std::string& key, FileData& file) override
    {
        TextureLoader* loader = registeredLoader(key);
        if (channels == 0) {
            texture.reset(loader->load(&file));
        } else if (isStandardLoader(key, loader)) {
            texture = textureFromImage(imageFormatFor(key)->decode(file, ImagePart::firstPicture), channels);
        } else {
            texture = textureWithChannels(std::unique_ptr<Texture>(loader->load(&file)), channels);
        }
        // A texture without pixels (an allocation that failed inside a loader) is no image.
        if (texture && texture->pixels == nullptr) {
            refuseLoad("the loader gave a %dx%d image without pixels", texture->width, texture->height);
            texture.reset();
        }
        return texture != nullptr;
    }
    void discard() override { texture.reset(); }

    const int channels;
    std::unique_ptr<Texture> texture;
};

// The messages a refusal prints, once the reading is over.
Texture* finishLoad(TextureReading& reading, ReadOutcome outcome, const char* fileName)
{
    if (outcome == ReadOutcome::decoded) {
        return reading.texture.release();
    }
    if (fileName != nullptr && printsMessages(fileName)) {
        if (outcome == ReadOutcome::notOpened) {
            std::fprintf(stderr, "Cannot load \"%s\"\n", fileName);
        } else {
            std::fprintf(stderr, "No loader for %s !!!\n", fileName);
        }
    }
    return nullptr;
}

} // namespace

bool registerLoader(const char* extension, TextureLoader* loader)
{
    if (extension == nullptr || std::strlen(extension) >= extensionLimit) {
        return false;
    }
    return loaderRegistry.emplace(lowerCase(extension), loader).second;
}

void registerStandardLoaders()
{
    // Whichever thread loads first registers; the others wait here until the table is whole,
    // and from then on only read it.
    std::call_once(standardLoadersRegistered, [] {
        StandardLoaders& standard = standardLoaders();
        registerLoader("basis", &standard.basis);
        registerLoader("bmp", &standard.bmp);
        registerLoader("dds", &standard.dds);
        registerLoader("jpg", &standard.jpg);
        registerLoader("jpeg", &standard.jpeg);
        registerLoader("ktx", &standard.ktx);
        registerLoader("ktx2", &standard.ktx2);
        registerLoader("png", &standard.png);
        registerLoader("tga", &standard.tga);
    });
}

FileData* openFileData(const std::string& fileName)
{
    registerStandardLoaders();
    return openFile(fileName, FileData::Reading::whole).release();
}

Texture* loadTexture(const char* fileName)
{
    return loadTexture(fileName, 0);
}

Texture* loadTexture(const char* fileName, int channels)
{
    registerStandardLoaders();
    if (channels < 0 || channels > 4) {
        clearLoadFailure();
        return refuseLoad("%d channels were asked for; 0 to 4 can be", channels);
    }
    TextureReading reading(channels);
    const ReadOutcome outcome = readNamedFile(reading, fileName, FileData::Reading::whole);
    return finishLoad(reading, outcome, fileName);
}

Texture* loadTextureFromMemory(const void* bytes, std::size_t size, const char* name)
{
    registerStandardLoaders();
    TextureReading reading(0);
    const ReadOutcome outcome = readBytes(reading, bytes, size, name);
    return finishLoad(reading, outcome, name != nullptr ? name : "");
}

} // namespace glintvale
