// libFuzzer target: arbitrary bytes through TgaLoader, whatever it returns deleted again.
#include "TgaLoader.h"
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
    FileData file("fuzz.tga", data, static_cast<int>(size));
    delete TgaLoader().load(&file);
    return 0;
}
