#include "jpeg/JpegErrorManager.h"

#include "common/LoadRefusal.h"

#include <type_traits>

#include <jerror.h>

namespace glintvale {

static_assert(std::is_standard_layout<JpegErrorManager>::value, "the library reaches the manager through its first member");

void JpegErrorManager::install(j_decompress_ptr decompressor)
{
    decompressor->err = jpeg_std_error(&library);
    library.error_exit = refuseAndJumpBack;
    libraryMessage = library.emit_message;
    library.emit_message = noteMessage;
    scanEnded = false;
    blocksWithoutData = 0;
}

void JpegErrorManager::jumpBack(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<JpegErrorManager*>(info->err)->jumpBuffer, 1);
}

// The library's own words become the load's reason; nothing is printed.
void JpegErrorManager::refuseAndJumpBack(j_common_ptr info)
{
    char message[JMSG_LENGTH_MAX];
    info->err->format_message(info, message);
    refuseLoad("libjpeg: %s", message);
    jumpBack(info);
}

// The entropy decoder warns once per scan, or once per restart interval, when it needs data
// past a marker (Huffman) or meets a code it cannot decode (arithmetic); it then decodes the
// rest of the scan or interval from nothing. A restart marker lets the next interval start
// afresh, so there the interval counts as blocks without data instead.
void JpegErrorManager::noteMessage(j_common_ptr info, int level)
{
    JpegErrorManager* manager = reinterpret_cast<JpegErrorManager*>(info->err);
    const int code = info->err->msg_code;
    if (level < 0 && info->is_decompressor && (code == JWRN_HIT_MARKER || code == JWRN_ARITH_BAD_CODE)) {
        const auto decompressor = reinterpret_cast<j_decompress_ptr>(info);
        const int marker = decompressor->unread_marker;
        const bool atRestart = marker >= JPEG_RST0 && marker <= JPEG_RST0 + 7;
        if (decompressor->restart_interval != 0 && (atRestart || code == JWRN_ARITH_BAD_CODE)) {
            manager->blocksWithoutData
                += static_cast<unsigned long long>(decompressor->restart_interval) * decompressor->blocks_in_MCU;
        } else {
            manager->scanEnded = true;
        }
    }
    manager->libraryMessage(info, level);
}

} // namespace glintvale
