// The formats the library reads, each with its extension, its signature and its decoder into
// the picture model, and how a file's format is chosen: by its name's extension, then by its
// first bytes.
#pragma once

#include "common/InternalApi.h"
#include "FileData.h"
#include "Image.h"

#include <cstddef>
#include <memory>
#include <string>

namespace glintvale {

// How much of a file a decode keeps.
enum class ImagePart {
    // What a texture holds: the first face of the first layer, and of a volume its first
    // slice; blocks with every stored level, plain texels the top level only.
    firstPicture,
    // The six faces of the first cube map (of an array of them), every level; a format's reader
    // refuses, with its own reason, a file that holds none.
    firstCube,
    wholeFile,
};

struct ImageFormat {
    const char* key; // the extension its loader is registered under: "bmp", "ktx2"
    const char* name; // as reasons name it: "KTX 1"
    const char* signature; // the bytes its files start with; null where it has none (TGA)
    std::size_t signatureLength;
    // Null, with the reason set, for a file the format's reader refuses.
    std::unique_ptr<Image> (*decode)(FileData& file, ImagePart part);
    // The headers alone; false, with the reason set, when they are refused.
    bool (*readInfo)(FileData& file, ImageInfo& info);
};

// Each format's reader: the part of a file it is asked for (null, with the reason set, for a
// file it does not read), and the file's headers alone (false, with the reason set, when they
// are refused).
namespace basis {
GLINTVALE_INTERNAL_API std::unique_ptr<Image> decodeImage(FileData& file, ImagePart part);
bool readInfo(FileData& file, ImageInfo& info);
} // namespace basis
namespace bmp {
GLINTVALE_INTERNAL_API std::unique_ptr<Image> decodeImage(FileData& file, ImagePart part);
bool readInfo(FileData& file, ImageInfo& info);
} // namespace bmp
namespace dds {
GLINTVALE_INTERNAL_API std::unique_ptr<Image> decodeImage(FileData& file, ImagePart part);
bool readInfo(FileData& file, ImageInfo& info);
} // namespace dds
namespace jpeg {
GLINTVALE_INTERNAL_API std::unique_ptr<Image> decodeImage(FileData& file, ImagePart part);
bool readInfo(FileData& file, ImageInfo& info);
} // namespace jpeg
namespace ktx {
GLINTVALE_INTERNAL_API std::unique_ptr<Image> decodeKtx1Image(FileData& file, ImagePart part);
GLINTVALE_INTERNAL_API std::unique_ptr<Image> decodeKtx2Image(FileData& file, ImagePart part);
bool readKtx1Info(FileData& file, ImageInfo& info);
bool readKtx2Info(FileData& file, ImageInfo& info);
} // namespace ktx
namespace png {
GLINTVALE_INTERNAL_API std::unique_ptr<Image> decodeImage(FileData& file, ImagePart part);
bool readInfo(FileData& file, ImageInfo& info);
} // namespace png
namespace tga {
GLINTVALE_INTERNAL_API std::unique_ptr<Image> decodeImage(FileData& file, ImagePart part);
bool readInfo(FileData& file, ImageInfo& info);
} // namespace tga

// The format registered under a lower-case extension ("jpg" and "jpeg" alike); null for none.
GLINTVALE_INTERNAL_API const ImageFormat* imageFormatFor(const std::string& key);

// The format whose signature the file starts with; null for none.
const ImageFormat* imageFormatOf(const FileData& file);

// Extensions are shorter than this, the dot counted in a name.
constexpr std::size_t extensionLimit = 128;

// The text after the last dot of the file's own name (the last path component), or null when
// that name has no dot or the text is too long to be an extension (127 characters or more,
// which counts as none). Folders never give a file its extension.
const char* extensionOf(const char* fileName);

// Lower-case ASCII letters, the registry's keys.
GLINTVALE_INTERNAL_API std::string lowerCase(const char* text);

// One way of decoding a file with the format a key names, for chooseAndDecode.
class FormatReading {
public:
    virtual ~FormatReading() = default;
    // Whether the key has a reader, and whether two keys have the same one.
    virtual bool reads(const std::string& key) const = 0;
    virtual bool sameReader(const std::string& first, const std::string& second) const = 0;
    // Decodes the file (at position 0) with the key's reader, keeping the result; false, with
    // the reason set when the reader gives one, when it gives none.
    virtual bool decode(const std::string& key, FileData& file) = 0;
    // Drops the result of a file that changed while it was read.
    virtual void discard() = 0;
};

// Decodes the file with the reader for its extension (key, lower case; none when the name has
// no extension) and, where that reader is missing or refuses, with the reader of the format its
// first bytes name. False, with the reason set, when neither gives a result.
bool chooseAndDecode(FormatReading& reading, const char* extension, FileData& file);

// How reading a file by name or from memory ended: decoded, refused before any reader saw it
// (no such file, an empty one), or refused by the readers; the reason is set but for decoded.
enum class ReadOutcome { decoded, notOpened, refused };

// The file opened by name as `reading` says, or the bytes read in place, and decoded with
// chooseAndDecode; what was decoded from a file that changed meanwhile is discarded.
GLINTVALE_INTERNAL_API ReadOutcome readNamedFile(FormatReading& reading, const char* fileName, FileData::Reading whole);
GLINTVALE_INTERNAL_API ReadOutcome readBytes(
    FormatReading& reading, const void* bytes, std::size_t size, const char* name);

// Part of a file by name or from memory, chosen and checked as loadImage does.
GLINTVALE_INTERNAL_API std::unique_ptr<Image> loadImagePart(const char* fileName, ImagePart part);
GLINTVALE_INTERNAL_API std::unique_ptr<Image> loadImagePartFromMemory(
    const void* bytes, std::size_t size, const char* name, ImagePart part);

} // namespace glintvale
