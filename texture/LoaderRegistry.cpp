#include "LoaderRegistry.h"

#include "BmpLoader.h"
#include "DdsLoader.h"
#include "FileData.h"
#include "JpegLoader.h"
#include "PngLoader.h"
#include "Texture.h"
#include "TgaLoader.h"

#include <cstdio>
#include <cstring>
#include <memory>

std::map<std::string, TextureLoader*> loaderRegistry;

namespace {

constexpr std::size_t extensionLimit = 128;

bool standardLoadersRegistered = false;

std::string lowerCase(const char* text)
{
    std::string lowered(text);
    for (char& c : lowered) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return lowered;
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
    if (standardLoadersRegistered) {
        return;
    }
    // Loaders live as long as the process; each key gets an object of its own.
    static BmpLoader bmpLoader;
    static DdsLoader ddsLoader;
    static JpegLoader jpgLoader;
    static JpegLoader jpegLoader;
    static PngLoader pngLoader;
    static TgaLoader tgaLoader;
    registerLoader("bmp", &bmpLoader);
    registerLoader("dds", &ddsLoader);
    registerLoader("jpg", &jpgLoader);
    registerLoader("jpeg", &jpegLoader);
    registerLoader("png", &pngLoader);
    registerLoader("tga", &tgaLoader);
    standardLoadersRegistered = true;
}

Texture* loadTexture(const char* fileName)
{
    registerStandardLoaders();
    if (fileName == nullptr) {
        return nullptr;
    }
    const char* dot = std::strrchr(fileName, '.');
    if (dot == nullptr || std::strlen(dot) >= extensionLimit) {
        return nullptr;
    }

    std::unique_ptr<FileData> file(openFileData(fileName));
    if (!file || file->length < 1) {
        std::fprintf(stderr, "Cannot load \"%s\"\n", fileName);
        return nullptr;
    }

    const auto entry = loaderRegistry.find(lowerCase(dot + 1));
    if (entry != loaderRegistry.end() && entry->second != nullptr) {
        std::unique_ptr<Texture> texture(entry->second->load(file.get()));
        // A texture without pixels (an allocation that failed inside a loader) is no image.
        if (texture && texture->pixels != nullptr) {
            return texture.release();
        }
    }
    std::fprintf(stderr, "No loader for %s !!!\n", fileName);
    return nullptr;
}
