#include "LoaderRegistry.h"

#include "FileData.h"
#include "Texture.h"
#include "basis/BasisLoader.h"
#include "bmp/BmpLoader.h"
#include "common/LoadRefusal.h"
#include "dds/DdsLoader.h"
#include "jpeg/JpegLoader.h"
#include "ktx/Ktx1Loader.h"
#include "ktx/Ktx2Loader.h"
#include "png/PngLoader.h"
#include "tga/TgaLoader.h"

#include <climits>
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
// that name has no dot or the text is too long to be an extension (127 characters or more,
// which counts as none). Folders never give a file its extension.
const char* extensionOf(const char* fileName)
{
    const char* slash = std::strrchr(fileName, '/');
    const char* dot = std::strrchr(slash == nullptr ? fileName : slash, '.');
    return dot == nullptr || std::strlen(dot) >= extensionLimit ? nullptr : dot + 1;
}

// Whether a refusal prints its message: names without any dot, or whose last dot is followed
// by more than an extension can hold, are refused quietly, as callers of the library expect.
bool printsMessages(const char* fileName)
{
    const char* dot = std::strrchr(fileName, '.');
    return dot != nullptr && std::strlen(dot) < extensionLimit;
}

// The formats a file's first bytes tell apart, each by the key its loader is registered under.
struct Signature {
    const char* key;
    const char* format;
    const char* bytes;
    std::size_t length;
};

constexpr Signature signatures[] = {
    {"basis", "Basis", "sB\x13", 4},
    {"bmp", "BMP", "BM", 2},
    {"dds", "DDS", "DDS ", 4},
    {"jpg", "JPEG", "\xFF\xD8\xFF", 3},
    {"ktx", "KTX 1", "\xABKTX 11\xBB\r\n\x1A\n", 12},
    {"ktx2", "KTX 2", "\xABKTX 20\xBB\r\n\x1A\n", 12},
    {"png", "PNG", "\x89PNG\r\n\x1A\n", 8},
};

const Signature* signatureOf(const FileData& file)
{
    for (const Signature& signature : signatures) {
        if (static_cast<std::size_t>(file.length) >= signature.length
            && std::memcmp(file.data, signature.bytes, signature.length) == 0) {
            return &signature;
        }
    }
    return nullptr;
}

TextureLoader* registeredLoader(const std::string& key)
{
    const auto entry = loaderRegistry.find(key);
    return entry == loaderRegistry.end() ? nullptr : entry->second;
}

// Decodes the file with one loader; null, with the reason set, when it gives no image.
Texture* loadWith(TextureLoader& loader, const std::string& key, FileData& file)
{
    clearLoadFailure();
    file.seek(0);
    std::unique_ptr<Texture> texture(loader.load(&file));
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

// Decodes the file with the loader for its extension (key, empty when the name has none) and,
// where that loader is missing or refuses, with the loader of the format its first bytes name.
// Null, with the reason set, when neither gives an image.
Texture* loadByExtensionOrContent(const std::string& key, bool hasExtension, FileData& file)
{
    TextureLoader* named = hasExtension ? registeredLoader(key) : nullptr;
    if (named != nullptr) {
        if (Texture* texture = loadWith(*named, key, file)) {
            return texture;
        }
    }
    const Signature* content = signatureOf(file);
    TextureLoader* contentLoader = content != nullptr ? registeredLoader(content->key) : nullptr;
    if (contentLoader == nullptr || contentLoader == named) {
        if (named == nullptr) {
            hasExtension ? refuseLoad("no loader for the extension \"%s\"", key.c_str())
                         : refuseLoad("the file name has no extension");
        }
        return nullptr;
    }
    if (Texture* texture = loadWith(*contentLoader, content->key, file)) {
        return texture;
    }
    const std::string contentReason = lastLoadFailure();
    return hasExtension ? refuseLoad("the file is named .%s but holds a %s: %s", key.c_str(), content->format,
                              contentReason.c_str())
                        : refuseLoad("the file name has no extension and the file holds a %s: %s", content->format,
                              contentReason.c_str());
}

// What loadTexture and loadTextureFromMemory share once the bytes are in hand: the decode,
// and the message a refusal prints.
Texture* loadFileData(FileData& file, const char* fileName, const char* extension)
{
    const bool hasExtension = extension != nullptr;
    std::unique_ptr<Texture> texture(
        loadByExtensionOrContent(hasExtension ? lowerCase(extension) : "", hasExtension, file));
    // What was decoded from a file that changed under its mapping may be part zeros.
    if (file.changedWhileRead()) {
        texture.reset();
        refuseLoad("the file changed while it was read");
    }
    if (texture) {
        return texture.release();
    }
    if (printsMessages(fileName)) {
        std::fprintf(stderr, "No loader for %s !!!\n", fileName);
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
        static BasisLoader basisLoader;
        static BmpLoader bmpLoader;
        static DdsLoader ddsLoader;
        static JpegLoader jpgLoader;
        static JpegLoader jpegLoader;
        static Ktx1Loader ktxLoader;
        static Ktx2Loader ktx2Loader;
        static PngLoader pngLoader;
        static TgaLoader tgaLoader;
        registerLoader("basis", &basisLoader);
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
    std::unique_ptr<FileData> file(openFileData(fileName));
    if (!file || file->length < 1) {
        if (*lastLoadFailure() == '\0') {
            refuseLoad(file ? "the file is empty" : "cannot open the file");
        }
        if (printsMessages(fileName)) {
            std::fprintf(stderr, "Cannot load \"%s\"\n", fileName);
        }
        return nullptr;
    }
    return loadFileData(*file, fileName, extensionOf(fileName));
}

Texture* loadTextureFromMemory(const void* bytes, std::size_t size, const char* name)
{
    registerStandardLoaders();
    clearLoadFailure();
    const char* fileName = name != nullptr ? name : "";
    if (bytes == nullptr || size == 0) {
        refuseLoad("the file is empty");
    } else if (size > static_cast<std::size_t>(INT_MAX)) {
        refuseLoad("the file is %zu bytes and the limit is %d", size, INT_MAX);
    } else if (std::unique_ptr<FileData> file = FileData::inPlace(fileName, static_cast<const unsigned char*>(bytes),
                   static_cast<int>(size))) {
        return loadFileData(*file, fileName, extensionOf(fileName));
    } else {
        refuseLoad("out of memory");
    }
    if (printsMessages(fileName)) {
        std::fprintf(stderr, "Cannot load \"%s\"\n", fileName);
    }
    return nullptr;
}

} // namespace glintvale
