// libFuzzer target: arbitrary bytes through BmpLoader.
#include "LoadBytes.h"

#include "BmpLoader.h"

using namespace glintvale;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return loadBytes<BmpLoader>("fuzz.bmp", data, size);
}
