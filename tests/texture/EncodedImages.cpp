#include "EncodedImages.h"

#include "FileData.h"
#include "JpegLoader.h"
#include "PngLoader.h"

#include <png.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <jpeglib.h>

Bytes encodeJpeg(const Bytes& samples, const JpegOptions& options)
{
    jpeg_compress_struct compressor;
    jpeg_error_mgr errors;
    compressor.err = jpeg_std_error(&errors);
    jpeg_create_compress(&compressor);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&compressor, &buffer, &size);

    compressor.image_width = options.width;
    compressor.image_height = options.height;
    compressor.input_components = options.components;
    compressor.in_color_space = options.components == 1 ? JCS_GRAYSCALE
        : options.components == 3                      ? JCS_RGB
                                                       : JCS_CMYK;
    jpeg_set_defaults(&compressor);
    jpeg_set_quality(&compressor, 90, TRUE);
    if (!options.subsampled) {
        compressor.comp_info[0].h_samp_factor = 1;
        compressor.comp_info[0].v_samp_factor = 1;
    }
    if (options.progressive) {
        jpeg_simple_progression(&compressor);
    }
    compressor.restart_interval = options.restartInterval;

    jpeg_start_compress(&compressor, TRUE);
    const std::size_t stride = static_cast<std::size_t>(options.width) * options.components;
    while (compressor.next_scanline < compressor.image_height) {
        JSAMPROW row = const_cast<unsigned char*>(samples.data()) + compressor.next_scanline * stride;
        jpeg_write_scanlines(&compressor, &row, 1);
    }
    jpeg_finish_compress(&compressor);
    jpeg_destroy_compress(&compressor);
    Bytes file(buffer, buffer + size);
    std::free(buffer);
    return file;
}

Bytes decodeJpegDirectly(const Bytes& file, int& components)
{
    jpeg_decompress_struct decompressor;
    jpeg_error_mgr errors;
    decompressor.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&decompressor);
    jpeg_mem_src(&decompressor, file.data(), file.size());
    jpeg_read_header(&decompressor, TRUE);
    jpeg_start_decompress(&decompressor);
    components = decompressor.output_components;
    const std::size_t stride = static_cast<std::size_t>(decompressor.output_width) * components;
    Bytes picture(stride * decompressor.output_height);
    while (decompressor.output_scanline < decompressor.output_height) {
        JSAMPROW row = picture.data() + decompressor.output_scanline * stride;
        jpeg_read_scanlines(&decompressor, &row, 1);
    }
    jpeg_finish_decompress(&decompressor);
    jpeg_destroy_decompress(&decompressor);
    return picture;
}

namespace {

void appendToBytes(png_structp png, png_bytep data, png_size_t count)
{
    Bytes* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + count);
}

int channelsOf(int colorType)
{
    switch (colorType) {
    case PNG_COLOR_TYPE_RGB: return 3;
    case PNG_COLOR_TYPE_GRAY_ALPHA: return 2;
    case PNG_COLOR_TYPE_RGB_ALPHA: return 4;
    default: return 1;
    }
}

// One row in the file's layout: samples packed most significant bits first, 16-bit samples
// big-endian.
Bytes packRow(const unsigned* samples, int count, int bitDepth)
{
    Bytes row((static_cast<std::size_t>(count) * bitDepth + 7) / 8);
    for (int i = 0; i < count; ++i) {
        if (bitDepth == 16) {
            row[2 * i] = static_cast<unsigned char>(samples[i] >> 8);
            row[2 * i + 1] = static_cast<unsigned char>(samples[i]);
        } else {
            const int bit = i * bitDepth;
            row[bit / 8] |= static_cast<unsigned char>(samples[i] << (8 - bitDepth - bit % 8));
        }
    }
    return row;
}

} // namespace

Bytes encodePng(const std::vector<unsigned>& samples, const PngOptions& options)
{
    Bytes file;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(png, &file, appendToBytes, nullptr);
    png_set_IHDR(png, info, options.width, options.height, options.bitDepth, options.colorType,
        options.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
        PNG_FILTER_TYPE_DEFAULT);
    std::vector<png_color> palette;
    for (std::size_t i = 0; i + 2 < options.palette.size(); i += 3) {
        palette.push_back({ options.palette[i], options.palette[i + 1], options.palette[i + 2] });
    }
    if (!palette.empty()) {
        png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
    }
    if (!options.transparency.empty()) {
        const Bytes& t = options.transparency;
        png_color_16 key {};
        key.gray = static_cast<png_uint_16>(t[0] << 8 | t[1]);
        if (t.size() >= 6) {
            key.red = key.gray;
            key.green = static_cast<png_uint_16>(t[2] << 8 | t[3]);
            key.blue = static_cast<png_uint_16>(t[4] << 8 | t[5]);
        }
        const bool paletteImage = options.colorType == PNG_COLOR_TYPE_PALETTE;
        png_set_tRNS(png, info, paletteImage ? t.data() : nullptr, paletteImage ? static_cast<int>(t.size()) : 1,
            paletteImage ? nullptr : &key);
    }
    png_write_info(png, info);

    const int perRow = options.width * channelsOf(options.colorType);
    std::vector<Bytes> rows;
    std::vector<png_bytep> rowPointers;
    for (int y = 0; y < options.height; ++y) {
        rows.push_back(packRow(samples.data() + static_cast<std::size_t>(y) * perRow, perRow, options.bitDepth));
    }
    for (Bytes& row : rows) {
        rowPointers.push_back(row.data());
    }
    png_set_interlace_handling(png);
    png_write_image(png, rowPointers.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return file;
}

Bytes noiseBytes(std::size_t count, unsigned seed)
{
    Bytes bytes(count);
    unsigned state = seed * 2654435761u + 1;
    for (unsigned char& byte : bytes) {
        state = state * 1664525u + 1013904223u;
        byte = static_cast<unsigned char>(state >> 24);
    }
    return bytes;
}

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
        const std::size_t dataPages = (bytes.size() + page - 1) / page * page;
        size = dataPages + page;
        void* mapping = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (mapping == MAP_FAILED) {
            std::perror("mmap");
            std::abort();
        }
        base = static_cast<unsigned char*>(mapping);
        mprotect(base + dataPages, page, PROT_NONE);
        start = base + dataPages - bytes.size();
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

std::unique_ptr<Texture> loadGuarded(TextureLoader& loader, const char* name, const Bytes& file)
{
    FileData data(name, file.data(), static_cast<int>(file.size()));
    GuardedCopy guarded(file);
    unsigned char* own = data.data;
    if (own != nullptr) {
        data.data = guarded.start;
    }
    std::unique_ptr<Texture> texture(loader.load(&data));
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
