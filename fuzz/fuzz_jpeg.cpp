// libFuzzer target: arbitrary bytes through JpegLoader.
#include "LoadBytes.h"

#include "JpegLoader.h"

using namespace glintvale;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return loadBytes<JpegLoader>("fuzz.jpeg", data, size);
}
