// libFuzzer target: arbitrary bytes through JpegLoader, whatever it returns deleted again.
#include "FileData.h"
#include "JpegLoader.h"
#include "Texture.h"

#include <climits>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > INT_MAX) {
        return 0;
    }
    FileData file("fuzz.jpeg", data, static_cast<int>(size));
    delete JpegLoader().load(&file);
    return 0;
}
