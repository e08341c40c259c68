// How many levels a full mipmap chain of a picture has: each level halves both sides, a side
// of 1 stays 1, and the chain ends with the 1x1 level.
#pragma once

namespace glintvale {

constexpr int fullChainLevels(int width, int height)
{
    int levels = 1;
    while (width > 1 || height > 1) {
        width = width / 2 > 1 ? width / 2 : 1;
        height = height / 2 > 1 ? height / 2 : 1;
        ++levels;
    }
    return levels;
}

} // namespace glintvale
