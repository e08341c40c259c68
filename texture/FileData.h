// A whole file in memory with a read position that never leaves the data. Files on disk are
// mapped where the system allows, so loaders decode straight from the file's pages.
#pragma once

#include "Export.h"
#include <memory>
#include <string>

namespace glintvale {

class GLINTVALE_API FileData {
public:
    // How much of a file its reader will look at: all of it, or its headers, for which a large
    // file is mapped without reading its pages in, so only the pages the reader touches cost
    // time and memory.
    enum class Reading { whole, headers };

    // Maps the whole file read-only, or reads it where it cannot be mapped; data stays null and
    // length 0 when it cannot be opened, sized or allocated, and length is -1 when the read fails.
    explicit FileData(const std::string& fileName, Reading reading = Reading::whole);
    // Holds a copy of bytes already in memory, as a file source or a test provides them.
    FileData(const std::string& fileName, const unsigned char* bytes, int count);
    // Reads bytes that stay the caller's, in place: they must outlive the FileData, which never
    // writes or frees them.
    static std::unique_ptr<FileData> inPlace(const std::string& fileName, const unsigned char* bytes, int count);
    ~FileData();

    FileData(const FileData&) = delete;
    FileData& operator=(const FileData&) = delete;

    unsigned char* current() const { return data + position; }

    void seek(int offset)
    {
        position = offset;
        clampPosition();
    }

    int skip(int delta)
    {
        position = static_cast<int>(clampOffset(static_cast<long long>(position) + delta));
        return position;
    }

    // Whether the file shrank or was written to since it was mapped: what was decoded from
    // it may then hold zeros (pages past its new end read as zeros) or a mix of old and new.
    bool changedWhileRead() const;

    // Copies up to count bytes; returns the number copied, or -1 at the end of the data.
    int read(void* dest, int count);

    // The next byte as 0..255, or -1 at the end of the data (the position stays).
    int getByte()
    {
        if (position >= length) {
            return -1;
        }
        return data[position++];
    }

    unsigned char* data = nullptr;
    int length = 0;
    int position = 0;
    std::string name;

private:
    FileData() = default;

    void clampPosition() { position = static_cast<int>(clampOffset(position)); }
    long long clampOffset(long long offset) const;

    // Maps the open file and keeps its descriptor; false, leaving nothing mapped, when it cannot.
    bool map(int openDescriptor, long long size, long long modified, Reading reading);

    enum class Storage { allocated, mapped, borrowed };
    Storage storage = Storage::allocated;
    // For a mapped file: the open file, its guard against faults, and when it was last written.
    int descriptor = -1;
    int guardSlot = -1;
    long long modifiedAt = 0;
};

// A new FileData for an existing file, or the first file source's answer; null otherwise.
// Registers the standard loaders first.
GLINTVALE_API FileData* openFileData(const std::string& fileName);

} // namespace glintvale
