// What every loader fuzzer does with its input: the bytes as a whole file through the
// loader, whatever it returns deleted again.
#pragma once

#include "FileData.h"
#include "Texture.h"

#include <climits>
#include <cstddef>
#include <cstdint>

template <class Loader>
int loadBytes(const char* fileName, const std::uint8_t* data, std::size_t size)
{
    if (size > INT_MAX) {
        return 0;
    }
    glintvale::FileData file(fileName, data, static_cast<int>(size));
    delete Loader().load(&file);
    return 0;
}
