// libFuzzer target: arbitrary bytes through DdsLoader, whatever it returns deleted again.
#include "DdsLoader.h"
#include "FileData.h"
#include "Texture.h"

#include <climits>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > INT_MAX) {
        return 0;
    }
    FileData file("fuzz.dds", data, static_cast<int>(size));
    delete DdsLoader().load(&file);
    return 0;
}
