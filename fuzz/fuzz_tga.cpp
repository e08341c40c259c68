// libFuzzer target: arbitrary bytes through TgaLoader.
#include "LoadBytes.h"

#include "TgaLoader.h"

using namespace glintvale;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return loadBytes<TgaLoader>("fuzz.tga", data, size);
}
