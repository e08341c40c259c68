// libFuzzer target: arbitrary bytes through DdsLoader.
#include "LoadBytes.h"

#include "DdsLoader.h"

using namespace glintvale;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return loadBytes<DdsLoader>("fuzz.dds", data, size);
}
