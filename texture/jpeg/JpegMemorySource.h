// A libjpeg source manager over a file already whole in memory, living for one decode.
#pragma once

#include <cstddef>
#include <cstdio>

#include <jpeglib.h>

namespace glintvale {

class JpegMemorySource {
public:
    // Becomes the decompressor's source; the data must outlive the decode.
    void install(j_decompress_ptr decompressor, const unsigned char* data, std::size_t size);

    // The library asked for bytes past the end of the data: the file is cut short, and what
    // it decodes from then on comes from the fake end-of-image marker, not from the file.
    bool ranOut() const { return dataEnded; }

private:
    static void initSource(j_decompress_ptr);
    static boolean supplyEndOfImage(j_decompress_ptr info);
    static void skipWithinData(j_decompress_ptr info, long count);
    static void termSource(j_decompress_ptr);

    // First, so that the library's pointer to its source is a pointer to this object.
    jpeg_source_mgr library {};
    bool dataEnded = false;
};

} // namespace glintvale
