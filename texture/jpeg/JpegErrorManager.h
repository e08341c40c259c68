// libjpeg's error manager for one decode: a fatal error becomes the load's reason and jumps
// back to the caller; warnings print as the library's own do, and those that say the scan
// data ran short are kept.
#pragma once

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

namespace glintvale {

class JpegErrorManager {
public:
    // Becomes the decompressor's error manager; call before jpeg_create_decompress, and
    // setjmp on jumpTarget() before any other library call.
    void install(j_decompress_ptr decompressor);

    // Jumps back to jumpBuffer; the reason is the caller's to set.
    [[noreturn]] static void jumpBack(j_common_ptr info);

    // The scan data ended (or broke) before the picture did, so what the decoder produces from
    // then on comes from no data: at a marker that ends the scan, or in restart intervals
    // that together leave out more blocks than a real file's damage would.
    bool scanDataEnded() const { return scanEnded || blocksWithoutData > blocksWithoutDataLimit; }

    std::jmp_buf& jumpTarget() { return jumpBuffer; }

private:
    static constexpr unsigned long long blocksWithoutDataLimit = 1u << 18;

    [[noreturn]] static void refuseAndJumpBack(j_common_ptr info);
    static void noteMessage(j_common_ptr info, int level);

    // First, so that the library's pointer to its error manager is a pointer to this object.
    jpeg_error_mgr library {};
    std::jmp_buf jumpBuffer;
    void (*libraryMessage)(j_common_ptr, int) = nullptr;
    bool scanEnded = false;
    unsigned long long blocksWithoutData = 0;
};

} // namespace glintvale
