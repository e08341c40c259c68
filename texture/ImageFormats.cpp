/*
 * Chooses the loader for a file from its name's extension and from the signature at its start, and
 * runs it through a FormatReading. The formats table gives each format its key, display name,
 * signature and decode and info functions; imageFormatFor finds an entry by key and imageFormatOf
 * by content. chooseAndDecode tries the extension's loader, then the content's, and leaves one
 * reason in lastLoadFailure when both fail.
 */
#include "ImageFormats.h"

#include "common/LoadRefusal.h"

#include <cstring>

namespace glintvale {

namespace {

// In the order the formats are tried by content.
constexpr ImageFormat formats[] = {
    {"basis", "Basis", "sB\x13", 4, basis::decodeImage, basis::readInfo},
    {"bmp", "BMP", "BM", 2, bmp::decodeImage, bmp::readInfo},
    {"dds", "DDS", "DDS ", 4, dds::decodeImage, dds::readInfo},
    {"jpg", "JPEG", "\xFF\xD8\xFF", 3, jpeg::decodeImage, jpeg::readInfo},
    {"ktx", "KTX 1", "\xABKTX 11\xBB\r\n\x1A\n", 12, ktx::decodeKtx1Image, ktx::readKtx1Info},
    {"ktx2", "KTX 2", "\xABKTX 20\xBB\r\n\x1A\n", 12, ktx::decodeKtx2Image, ktx::readKtx2Info},
    {"png", "PNG", "\x89PNG\r\n\x1A\n", 8, png::decodeImage, png::readInfo},
    {"tga", "TGA", nullptr, 0, tga::decodeImage, tga::readInfo},
};

} // namespace

const ImageFormat* imageFormatFor(const std::string& key)
{
    // "jpeg" is accepted as another key for the "jpg" entry.
    const std::string& lookedUp = key == "jpeg" ? std::string("jpg") : key;
    for (const ImageFormat& format : formats) {
        if (lookedUp == format.key) {
            return &format;
        }
    }
    return nullptr;
}

const ImageFormat* imageFormatOf(const FileData& file)
{
    for (const ImageFormat& format : formats) {
        // Entries without a signature, such as TGA, are never chosen by content; a failed read's
        // length of -1, or a file shorter than the signature, also skips the comparison.
        if (format.signature != nullptr && file.length >= 0
            && static_cast<std::size_t>(file.length) >= format.signatureLength
            && std::memcmp(file.data, format.signature, format.signatureLength) == 0) {
            return &format;
        }
    }
    return nullptr;
}

const char* extensionOf(const char* fileName)
{
    const char* slash = std::strrchr(fileName, '/');
    // The dot is searched for only after the last slash, so a dot in a directory name does not
    // count: "a.d/file" has no extension.
    const char* dot = std::strrchr(slash == nullptr ? fileName : slash, '.');
    // An extension whose length, dot included, reaches extensionLimit is treated as none.
    return dot == nullptr || std::strlen(dot) >= extensionLimit ? nullptr : dot + 1;
}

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

namespace {

bool decodeWith(FormatReading& reading, const std::string& key, FileData& file)
{
    clearLoadFailure();
    // Rewound because an earlier loader may have moved the position.
    file.seek(0);
    if (reading.decode(key, file)) {
        // Cleared again so nothing a successful loader set remains as a failure.
        clearLoadFailure();
        return true;
    }
    if (*lastLoadFailure() == '\0') {
        refuseLoad("the \"%s\" loader could not decode the file", key.c_str());
    }
    return false;
}

} // namespace

bool chooseAndDecode(FormatReading& reading, const char* extension, FileData& file)
{
    const bool hasExtension = extension != nullptr;
    const std::string key = hasExtension ? lowerCase(extension) : "";
    const bool named = hasExtension && reading.reads(key);
    if (named && decodeWith(reading, key, file)) {
        return true;
    }
    const ImageFormat* content = imageFormatOf(file);
    // The content fallback is skipped when it would run the same reader that already failed for
    // the extension.
    if (content == nullptr || !reading.reads(content->key) || (named && reading.sameReader(key, content->key))) {
        // When the extension named a loader, that loader's reason stays; otherwise the missing
        // extension or loader is reported.
        if (!named) {
            hasExtension ? refuseLoad("no loader for the extension \"%s\"", key.c_str())
                         : refuseLoad("the file name has no extension");
        }
        return false;
    }
    if (decodeWith(reading, content->key, file)) {
        return true;
    }
    // Copied because the next refuseLoad overwrites the failure text.
    const std::string contentReason = lastLoadFailure();
    hasExtension ? refuseLoad("the file is named .%s but holds a %s: %s", key.c_str(), content->name,
                       contentReason.c_str())
                 : refuseLoad("the file name has no extension and the file holds a %s: %s", content->name,
                       contentReason.c_str());
    return false;
}

} // namespace glintvale
