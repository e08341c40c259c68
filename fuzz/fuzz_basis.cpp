// libFuzzer target: arbitrary bytes through the .basis loader and the picture model.
#include "LoadBytes.h"

#include "BasisLoader.h"

using namespace glintvale;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return loadBytes<BasisLoader>("fuzz.basis", data, size);
}
