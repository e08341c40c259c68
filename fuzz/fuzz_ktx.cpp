// libFuzzer target: arbitrary bytes through both KTX loaders and the picture model.
#include "LoadBytes.h"

#include "Ktx1Loader.h"
#include "Ktx2Loader.h"

using namespace glintvale;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    loadBytes<Ktx1Loader>("fuzz.ktx", data, size);
    return loadBytes<Ktx2Loader>("fuzz.ktx2", data, size);
}
