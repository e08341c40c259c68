// swapRedAndBlue on every count that puts the end of the data at a different place in its
// vector groups, each input ending exactly at the end of its buffer (so a sanitizer build
// sees any read past it), compared with the byte-by-byte rule.
#include "pixels/RedBlueSwap.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

using namespace glintvale;

TEST(RedBlueSwap, EveryCountMatchesTheBytewiseRule)
{
    for (int pixelBytes : {3, 4}) {
        for (int count = 0; count <= 100; ++count) {
            for (std::size_t misalignment : {0, 1}) {
                SCOPED_TRACE(std::to_string(pixelBytes) + "-byte pixels, count " + std::to_string(count)
                    + (misalignment != 0 ? ", misaligned" : ""));
                const std::size_t bytes = static_cast<std::size_t>(count) * pixelBytes;
                std::vector<unsigned char> input(misalignment + bytes);
                for (std::size_t i = 0; i < input.size(); ++i) {
                    input[i] = static_cast<unsigned char>(i * 37 + 11);
                }
                const unsigned char* in = input.data() + misalignment;
                std::vector<unsigned char> expected(bytes);
                for (std::size_t p = 0; p < bytes; p += pixelBytes) {
                    expected[p] = in[p + 2];
                    expected[p + 1] = in[p + 1];
                    expected[p + 2] = in[p];
                    if (pixelBytes == 4) {
                        expected[p + 3] = in[p + 3];
                    }
                }
                std::vector<unsigned char> output(misalignment + bytes, 0xEE);
                swapRedAndBlue(in, output.data() + misalignment, count, pixelBytes);
                EXPECT_EQ(std::vector<unsigned char>(output.begin() + misalignment, output.end()), expected);
                EXPECT_TRUE(misalignment == 0 || output[0] == 0xEE) << "wrote before the output";
            }
        }
    }
}
