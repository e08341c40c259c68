/*
 * Loads a whole file into a FileData in one of three storages: a mapping of a large file's pages,
 * a malloc'd copy for smaller files or where mapping fails, or bytes borrowed from the caller. A
 * mapped FileData keeps its descriptor and a fault guard slot open until the destructor, so
 * changedWhileRead can compare the file's size and modification time with those seen at mapping.
 * read, seek and skip move one position, which clampOffset holds within 0..length. openFile tries
 * the disk first and then each registered file source.
 */
#include "FileData.h"

#include "FileSource.h"
#include "MappedFileGuard.h"
#include "common/LoadRefusal.h"
#include "common/OpenFile.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <new>

namespace glintvale {

namespace {

// Reads exactly count bytes unless the file ends first; the count read, or -1 on an error.
long long readWhole(int descriptor, unsigned char* destination, long long count)
{
    long long total = 0;
    // A read may return fewer bytes than asked, so the loop goes on from where the last one
    // stopped; an interrupted read is retried rather than failed.
    while (total < count) {
        const ssize_t got = ::read(descriptor, destination + total, static_cast<std::size_t>(count - total));
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            return -1;
        }
        // End of file before count bytes: a file that shrank after fstat gives a shorter total,
        // and that total becomes the FileData's length.
        if (got == 0) {
            break;
        }
        total += got;
    }
    return total;
}

// Files smaller than this are read: on the machines measured, mapping a file (its page
// faults above all) cost more than copying it up to about 4 MiB, and a quarter of the copy's
// time at 12 MiB.
constexpr long long mappedSizeThreshold = 4 * 1024 * 1024;

long long modificationTime(const struct stat& status)
{
    // One nanosecond count, so a write within the same second still differs: 2 s and 5 ns give
    // 2000000005.
    return static_cast<long long>(status.st_mtim.tv_sec) * 1000000000LL + status.st_mtim.tv_nsec;
}

} // namespace

FileData::FileData(const std::string& fileName, Reading reading)
    : name(fileName)
{
    // Non-blocking so that a FIFO cannot stall the open; it is refused below as not a regular file.
    const int opened = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (opened < 0) {
        refuseLoad("cannot open the file: %s", std::strerror(errno));
        return;
    }
    struct stat status;
    // Checked on the open descriptor rather than the name, so the file tested is the one that is
    // then read.
    if (::fstat(opened, &status) != 0 || !S_ISREG(status.st_mode)) {
        refuseLoad("not a regular file");
    } else if (status.st_size == 0) {
        refuseLoad("the file is empty");
    } else if (status.st_size > INT_MAX) {
        refuseLoad("the file is %lld bytes and the limit is %d", static_cast<long long>(status.st_size), INT_MAX);
    } else if (status.st_size >= mappedSizeThreshold && map(opened, status.st_size, modificationTime(status), reading)) {
        return;
    } else {
        data = static_cast<unsigned char*>(std::malloc(static_cast<std::size_t>(status.st_size)));
        if (data == nullptr) {
            refuseLoad("out of memory for the %lld-byte file", static_cast<long long>(status.st_size));
        } else {
            // A failed read leaves length -1 with data still allocated; the destructor frees it.
            length = static_cast<int>(readWhole(opened, data, status.st_size));
            if (length < 0) {
                refuseLoad("cannot read the file: %s", std::strerror(errno));
            }
        }
    }
    ::close(opened);
}

bool FileData::map(int openDescriptor, long long size, long long modified, Reading reading)
{
    // Populated up front for a whole read: one call maps every page, where faulting them in
    // one by one as the decoder reaches them cost several times as much.
    const int populate = reading == Reading::whole ? MAP_POPULATE : 0;
    void* pages =
        ::mmap(nullptr, static_cast<std::size_t>(size), PROT_READ, MAP_PRIVATE | populate, openDescriptor, 0);
    if (pages == MAP_FAILED) {
        return false;
    }
    // Without a guard slot the pages are unmapped again and false sends the constructor to reading
    // the file.
    const int slot = guardMapping(pages, static_cast<std::size_t>(size));
    if (slot < 0) {
        ::munmap(pages, static_cast<std::size_t>(size));
        return false;
    }
    data = static_cast<unsigned char*>(pages);
    length = static_cast<int>(size);
    storage = Storage::mapped;
    descriptor = openDescriptor;
    guardSlot = slot;
    modifiedAt = modified;
    return true;
}

FileData::FileData(const std::string& fileName, const unsigned char* bytes, int count)
    : name(fileName)
{
    // Null or non-positive input leaves an empty FileData; a failed allocation leaves data null
    // and length 0.
    if (bytes == nullptr || count <= 0) {
        return;
    }
    data = static_cast<unsigned char*>(std::malloc(static_cast<std::size_t>(count)));
    if (data != nullptr) {
        std::memcpy(data, bytes, static_cast<std::size_t>(count));
        length = count;
    }
}

std::unique_ptr<FileData> FileData::inPlace(const std::string& fileName, const unsigned char* bytes, int count)
{
    // nothrow new, so a failed allocation gives a null pointer instead of an exception.
    std::unique_ptr<FileData> file(new (std::nothrow) FileData);
    if (file) {
        file->name = fileName;
        file->data = const_cast<unsigned char*>(bytes);
        file->length = bytes != nullptr && count > 0 ? count : 0;
        // Borrowed storage makes the destructor leave the caller's bytes alone.
        file->storage = Storage::borrowed;
    }
    return file;
}

FileData::~FileData()
{
    if (storage == Storage::allocated) {
        std::free(data);
    } else if (storage == Storage::mapped) {
        unguardMapping(guardSlot);
        ::munmap(data, static_cast<std::size_t>(length));
        ::close(descriptor);
    }
}

bool FileData::changedWhileRead() const
{
    // Copies and borrowed bytes cannot change under the reader, so only a mapping is checked.
    if (storage != Storage::mapped) {
        return false;
    }
    struct stat status;
    // True on any of: a fault caught on the pages, a failed fstat, a file now shorter than the
    // mapping, or a different modification time.
    return mappingFaulted(guardSlot) || ::fstat(descriptor, &status) != 0 || status.st_size < length
        || modificationTime(status) != modifiedAt;
}

int FileData::read(void* dest, int count)
{
    if (position >= length) {
        return -1;
    }
    // Copies the smaller of count and what remains: length 10, position 8, count 5 copies 2; a
    // negative count copies nothing.
    const int copied = count < 0 ? 0 : (count < length - position ? count : length - position);
    if (copied > 0) {
        std::memcpy(dest, data + position, static_cast<std::size_t>(copied));
        position += copied;
    }
    return copied;
}

long long FileData::clampOffset(long long offset) const
{
    // Clamps to 0..length: with length 10, 12 gives 10 and -3 gives 0.
    if (offset > length) {
        offset = length;
    }
    return offset < 0 ? 0 : offset;
}

std::unique_ptr<FileData> openFile(const std::string& fileName, FileData::Reading reading)
{
    struct stat status;
    if (::stat(fileName.c_str(), &status) == 0) {
        // Any name that exists on disk is opened from disk, even if that open then fails, and the
        // file sources are not asked.
        return std::unique_ptr<FileData>(new (std::nothrow) FileData(fileName, reading));
    }
    // errno is saved before the sources run, since they may change it.
    const int statError = errno;
    for (FileSource* source : fileSources) {
        // The first source that answers wins, and the caller takes ownership of the FileData it
        // returns.
        if (FileData* file = source->open(fileName)) {
            return std::unique_ptr<FileData>(file);
        }
    }
    return refuseLoad("cannot open the file: %s", std::strerror(statError));
}

} // namespace glintvale
