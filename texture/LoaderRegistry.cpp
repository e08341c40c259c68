#include "LoaderRegistry.h"

#include "bmp/BmpLoader.h"
#include "dds/DdsLoader.h"
#include "FileData.h"
#include "jpeg/JpegLoader.h"
#include "ktx/Ktx1Loader.h"
#include "ktx/Ktx2Loader.h"
#include "LoadFailure.h"
#include "png/PngLoader.h"
#include "Texture.h"
#include "tga/TgaLoader.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>

namespace glintvale {

std::map<std::string, TextureLoader*> loaderRegistry;

namespace {

constexpr std::size_t extensionLimit = 128;

std::once_flag standardLoadersRegistered;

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

// The text after the last dot of the file's own name (the last path component), or null when
// that name has no dot.
const char* extensionOf(const char* fileName)
{
    const char* slash = std::strrchr(fileName, '/');
    const char* dot = std::strrchr(slash == nullptr ? fileName : slash, '.');
    return dot == nullptr ? nullptr : dot + 1;
}

// Decodes the file with the loader registered under key; null, with the reason set, when
// there is none or it gives no image.
Texture* loadWithRegistered(const std::string& key, FileData* file)
{
    const auto entry = loaderRegistry.find(key);
    if (entry == loaderRegistry.end() || entry->second == nullptr) {
        return refuseLoad("no loader for the extension \"%s\"", key.c_str());
    }
    std::unique_ptr<Texture> texture(entry->second->load(file));
    // A texture without pixels (an allocation that failed inside a loader) is no image.
    if (texture && texture->pixels != nullptr) {
        clearLoadFailure();
        return texture.release();
    }
    if (texture) {
        return refuseLoad("the loader gave a %dx%d image without pixels", texture->width, texture->height);
    }
    if (*lastLoadFailure() == '\0') {
        refuseLoad("the \"%s\" loader could not decode the file", key.c_str());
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
        // Loaders live as long as the process; each key gets an object of its own.
        static BmpLoader bmpLoader;
        static DdsLoader ddsLoader;
        static JpegLoader jpgLoader;
        static JpegLoader jpegLoader;
        static Ktx1Loader ktxLoader;
        static Ktx2Loader ktx2Loader;
        static PngLoader pngLoader;
        static TgaLoader tgaLoader;
        registerLoader("bmp", &bmpLoader);
        registerLoader("dds", &ddsLoader);
        registerLoader("jpg", &jpgLoader);
        registerLoader("jpeg", &jpegLoader);
        registerLoader("ktx", &ktxLoader);
        registerLoader("ktx2", &ktx2Loader);
        registerLoader("png", &pngLoader);
        registerLoader("tga", &tgaLoader);
    });
}

Texture* loadTexture(const char* fileName)
{
    registerStandardLoaders();
    clearLoadFailure();
    if (fileName == nullptr) {
        return refuseLoad("no file name");
    }
    // Whether the file is read, and so which message a refusal prints, goes by the last dot
    // anywhere in the name; the extension itself is only ever the file name's own.
    const char* dot = std::strrchr(fileName, '.');
    const char* extension = extensionOf(fileName);
    if (dot == nullptr) {
        return refuseLoad("the file name has no extension");
    }
    if (std::strlen(dot) >= extensionLimit) {
        return extension == nullptr ? refuseLoad("the file name has no extension")
                                    : refuseLoad("the extension is %zu characters long and the limit is %zu",
                                        std::strlen(extension), extensionLimit - 2);
    }

    std::unique_ptr<FileData> file(openFileData(fileName));
    if (!file || file->length < 1) {
        if (*lastLoadFailure() == '\0') {
            refuseLoad(file ? "the file is empty" : "cannot open the file");
        }
        std::fprintf(stderr, "Cannot load \"%s\"\n", fileName);
        return nullptr;
    }

    if (extension == nullptr) {
        refuseLoad("the file name has no extension");
    } else if (Texture* texture = loadWithRegistered(lowerCase(extension), file.get())) {
        return texture;
    }
    std::fprintf(stderr, "No loader for %s !!!\n", fileName);
    return nullptr;
}

} // namespace glintvale
