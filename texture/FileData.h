// A whole file in memory with a read position that never leaves the data.
#pragma once

#include "Export.h"
#include <memory>
#include <string>

namespace glintvale {

class GLINTVALE_API FileData {
public:
    // Reads the whole file; data stays null and length 0 when it cannot be opened, sized or
    // allocated, and length is -1 when the read fails.
    explicit FileData(const std::string& fileName);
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

    bool ownsData = true;
};

// A new FileData for an existing file, or the first file source's answer; null otherwise.
GLINTVALE_API FileData* openFileData(const std::string& fileName);

} // namespace glintvale
