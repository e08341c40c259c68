// The picture model's entry points: whole files and their headers, by name or from memory.
#include "Image.h"

#include "ImageFormats.h"
#include "common/LoadRefusal.h"
#include "common/OpenFile.h"

#include <climits>

namespace glintvale {

namespace {

// The name's extension picks the reader tried first, and chooseAndDecode falls back to the one the
// first bytes name; a refusal there already carries its reason, so only the changed-file case sets
// one here.
ReadOutcome readAndCheck(FormatReading& reading, FileData& file, const char* name)
{
    if (!chooseAndDecode(reading, extensionOf(name), file)) {
        return ReadOutcome::refused;
    }
    // What was decoded from a file that changed under its mapping may be part zeros.
    if (file.changedWhileRead()) {
        // The result is dropped before refusing, so callers that move the picture out of the
        // reading get null rather than one that may be part zeros.
        reading.discard();
        refuseLoad("the file changed while it was read");
        return ReadOutcome::refused;
    }
    return ReadOutcome::decoded;
}

// Reading with the library's own format table.
class TableReading : public FormatReading {
public:
    // Keys are compared through the table's entries, so two extensions registered to one entry
    // ("jpg" and "jpeg") count as the same reader.
    bool reads(const std::string& key) const override { return imageFormatFor(key) != nullptr; }
    bool sameReader(const std::string& first, const std::string& second) const override
    {
        return imageFormatFor(first) == imageFormatFor(second);
    }
};

class ImageReading : public TableReading {
public:
    explicit ImageReading(ImagePart part)
        : part(part)
    {
    }

    bool decode(const std::string& key, FileData& file) override
    {
        image = imageFormatFor(key)->decode(file, part);
        return image != nullptr;
    }
    void discard() override { image.reset(); }

    const ImagePart part;
    std::unique_ptr<Image> image;
};

class InfoReading : public TableReading {
public:
    bool decode(const std::string& key, FileData& file) override
    {
        // Reset before each try: chooseAndDecode may call decode twice (by extension, then by
        // signature), and a refused first try must leave no fields behind.
        info = ImageInfo {};
        return imageFormatFor(key)->readInfo(file, info);
    }
    void discard() override { info = ImageInfo {}; }

    ImageInfo info;
};

} // namespace

ReadOutcome readNamedFile(FormatReading& reading, const char* fileName, FileData::Reading whole)
{
    // Clearing first lets the check below tell whether openFile gave its own reason; a generic one
    // is written only when it left none.
    clearLoadFailure();
    if (fileName == nullptr) {
        refuseLoad("no file name");
        return ReadOutcome::notOpened;
    }
    const std::unique_ptr<FileData> file = openFile(fileName, whole);
    // A zero-length file is refused here as notOpened, before any reader sees it.
    if (!file || file->length < 1) {
        if (*lastLoadFailure() == '\0') {
            refuseLoad(file ? "the file is empty" : "cannot open the file");
        }
        return ReadOutcome::notOpened;
    }
    return readAndCheck(reading, *file, fileName);
}

ReadOutcome readBytes(FormatReading& reading, const void* bytes, std::size_t size, const char* name)
{
    clearLoadFailure();
    // A null name becomes empty, which has no dot and so no extension: only the first bytes choose
    // the reader.
    const char* fileName = name != nullptr ? name : "";
    if (bytes == nullptr || size == 0) {
        refuseLoad("the file is empty");
    } else if (size > static_cast<std::size_t>(INT_MAX)) {
        refuseLoad("the file is %zu bytes and the limit is %d", size, INT_MAX);
    } else if (std::unique_ptr<FileData> file = FileData::inPlace(fileName, static_cast<const unsigned char*>(bytes),
                   static_cast<int>(size))) {
        return readAndCheck(reading, *file, fileName);
    } else {
        refuseLoad("out of memory");
    }
    return ReadOutcome::notOpened;
}

// The outcome is not needed: reading.image is non-null only when decoded, and every other path has
// set the reason.
std::unique_ptr<Image> loadImagePart(const char* fileName, ImagePart part)
{
    ImageReading reading(part);
    readNamedFile(reading, fileName, FileData::Reading::whole);
    return std::move(reading.image);
}

std::unique_ptr<Image> loadImagePartFromMemory(const void* bytes, std::size_t size, const char* name, ImagePart part)
{
    ImageReading reading(part);
    readBytes(reading, bytes, size, name);
    return std::move(reading.image);
}

std::unique_ptr<Image> loadImage(const char* fileName)
{
    return loadImagePart(fileName, ImagePart::wholeFile);
}

std::unique_ptr<Image> loadImageFromMemory(const void* bytes, std::size_t size, const char* name)
{
    return loadImagePartFromMemory(bytes, size, name, ImagePart::wholeFile);
}

bool readImageInfo(const char* fileName, ImageInfo& info)
{
    InfoReading reading;
    // info is written only when the headers were decoded and the file did not change meanwhile; on
    // refusal the caller's value stays as it was.
    const bool read = readNamedFile(reading, fileName, FileData::Reading::headers) == ReadOutcome::decoded;
    if (read) {
        info = reading.info;
    }
    return read;
}

bool readImageInfoFromMemory(const void* bytes, std::size_t size, const char* name, ImageInfo& info)
{
    InfoReading reading;
    const bool read = readBytes(reading, bytes, size, name) == ReadOutcome::decoded;
    if (read) {
        info = reading.info;
    }
    return read;
}

} // namespace glintvale
