/*
 * Builds sample pictures and runs texture loaders on file bytes copied so that their last byte
 * sits right before a page that cannot be read or written. loadGuarded wraps the bytes in a
 * FileData. For the length of one load call, it points that FileData at the guarded copy, then
 * puts the FileData's own pointer back. The JPEG, PNG and streaming PNG entry points differ only
 * in the loader object they hand to loadGuarded. StreamingPngLoader calls decodePng and
 * textureFromImage directly, with fixed inflating settings.
 */
#include "EncodedImages.h"

#include "FileData.h"
#include "JpegLoader.h"
#include "PngLoader.h"
#include "TextureFromImage.h"
#include "common/LoadRefusal.h"
#include "png/PngDecode.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

using namespace glintvale;
using namespace imagefiles;

// Each sample mixes position, channel and a checker term that flips every 4 pixels, kept to one
// byte by the mask; for example x=5, y=0, c=1 gives 35 + 0 + 60 + 40 = 135.
Bytes gradientSamples(int width, int height, int components)
{
    Bytes samples;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            for (int c = 0; c < components; ++c) {
                samples.push_back(static_cast<unsigned char>((x * 7 + y * 3 + c * 60 + ((x / 4 + y / 4) % 2) * 40) & 0xFF));
            }
        }
    }
    return samples;
}

namespace {

// A copy of the bytes that ends where an inaccessible page begins, so that a read past the
// data faults even when the uninstrumented decoding library makes it.
class GuardedCopy {
public:
    explicit GuardedCopy(const Bytes& bytes)
    {
        const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
        // Rounds the data up to whole pages; with 4096-byte pages, 5000 bytes take 8192, and one
        // more page is added as the guard.
        const std::size_t dataPages = (bytes.size() + page - 1) / page * page;
        size = dataPages + page;
        void* mapping = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (mapping == MAP_FAILED) {
            std::perror("mmap");
            std::abort();
        }
        base = static_cast<unsigned char*>(mapping);
        // The page right after the data gets no access, so any read past the last byte faults.
        mprotect(base + dataPages, page, PROT_NONE);
        // Places the data at the end of its pages, so for 5000 bytes in 8192 it starts at offset
        // 3192; with no bytes, start equals base and sits on the guard itself.
        start = base + dataPages - bytes.size();
        // Skipped for an empty file, so memcpy never receives the data pointer of an empty vector.
        if (!bytes.empty()) {
            std::memcpy(start, bytes.data(), bytes.size());
        }
    }
    ~GuardedCopy() { munmap(base, size); }

    GuardedCopy(const GuardedCopy&) = delete;
    GuardedCopy& operator=(const GuardedCopy&) = delete;

    unsigned char* start = nullptr;

private:
    unsigned char* base = nullptr;
    std::size_t size = 0;
};

class StreamingPngLoader : public TextureLoader {
public:
    Texture* load(FileData* file) override
    {
        clearLoadFailure();
        // release() hands the texture to the caller as a raw pointer, as the load interface
        // returns it.
        return textureFromImage(decodePng(*file, ImagePart::firstPicture, PngInflating { 0, 1 }), 0).release();
    }
};

std::unique_ptr<Texture> loadGuarded(TextureLoader& loader, const char* name, const Bytes& file)
{
    FileData data(name, file.data(), static_cast<int>(file.size()));
    GuardedCopy guarded(file);
    unsigned char* own = data.data;
    // A FileData without its own buffer keeps its null data, so the loader sees the same empty
    // input.
    if (own != nullptr) {
        data.data = guarded.start;
    }
    std::unique_ptr<Texture> texture(loader.load(&data));
    // Puts the FileData's own pointer back before returning, since guarded is declared after data
    // and is unmapped first.
    data.data = own;
    return texture;
}

} // namespace

std::unique_ptr<Texture> loadJpeg(const Bytes& file)
{
    JpegLoader loader;
    return loadGuarded(loader, "test.jpg", file);
}

std::unique_ptr<Texture> loadPng(const Bytes& file)
{
    PngLoader loader;
    return loadGuarded(loader, "test.png", file);
}

std::unique_ptr<Texture> loadPngStreamed(const Bytes& file)
{
    StreamingPngLoader loader;
    return loadGuarded(loader, "test.png", file);
}
