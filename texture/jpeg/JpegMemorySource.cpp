#include "jpeg/JpegMemorySource.h"

#include <algorithm>
#include <cstddef>
#include <type_traits>

#include <jerror.h>

namespace glintvale {

static_assert(std::is_standard_layout<JpegMemorySource>::value, "the library reaches the source through its first member");

void JpegMemorySource::install(j_decompress_ptr decompressor, const unsigned char* data, std::size_t size)
{
    library.next_input_byte = data;
    library.bytes_in_buffer = size;
    library.init_source = initSource;
    library.fill_input_buffer = supplyEndOfImage;
    library.skip_input_data = skipWithinData;
    library.resync_to_restart = jpeg_resync_to_restart;
    library.term_source = termSource;
    dataEnded = false;
    decompressor->src = &library;
}

void JpegMemorySource::initSource(j_decompress_ptr) { }

void JpegMemorySource::termSource(j_decompress_ptr) { }

// The whole file is already in the buffer, so being asked for more means the data is cut
// short. A fake end-of-image marker lets the library finish the picture with what it has,
// with the same warning its own sources give.
boolean JpegMemorySource::supplyEndOfImage(j_decompress_ptr info)
{
    static const JOCTET endOfImage[2] = { 0xFF, JPEG_EOI };
    WARNMS(info, JWRN_JPEG_EOF);
    JpegMemorySource* source = reinterpret_cast<JpegMemorySource*>(info->src);
    source->dataEnded = true;
    source->library.next_input_byte = endOfImage;
    source->library.bytes_in_buffer = sizeof endOfImage;
    return TRUE;
}

// A skip that would pass the end stops there; the next read then meets the fake marker.
void JpegMemorySource::skipWithinData(j_decompress_ptr info, long count)
{
    if (count <= 0) {
        return;
    }
    jpeg_source_mgr* source = info->src;
    const std::size_t step = std::min(static_cast<std::size_t>(count), source->bytes_in_buffer);
    source->next_input_byte += step;
    source->bytes_in_buffer -= step;
}

} // namespace glintvale
