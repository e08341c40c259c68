// libFuzzer target: arbitrary bytes through BmpLoader, whatever it returns deleted again.
#include "BmpLoader.h"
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
    FileData file("fuzz.bmp", data, static_cast<int>(size));
    delete BmpLoader().load(&file);
    return 0;
}
