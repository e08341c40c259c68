// The pixel helpers every loader shares: the widening rule for fields narrower than 8 bits
// (and the old DDS header's truncating exception), the bit-mask channel, and the palette
// expansion of 1- to 8-bit indices, whose whole-pixel stores must never pass the row's end.
#include "common/MaskedChannel.h"
#include "pixels/Palette.h"
#include "pixels/ChannelWidening.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

using namespace glintvale;

TEST(PixelHelpers, EveryFieldWidensToTheNearestStep)
{
    // For each width from 1 to 16 bits and every field value, widenToByte must equal field * 255 /
    // maximum rounded to nearest, and widenToByteTruncating the same rounded down. A 5-bit 4 gives
    // 32.9, so 33 and 32.
    for (int bits = 1; bits <= 16; ++bits) {
        const std::uint32_t maximum = (1u << bits) - 1;
        for (std::uint32_t field = 0; field <= maximum; ++field) {
            const double exact = field * 255.0 / maximum;
            ASSERT_EQ(widenToByte(field, maximum), static_cast<int>(std::lround(exact)))
                << bits << "-bit " << field;
            ASSERT_EQ(widenToByteTruncating(field, maximum), static_cast<int>(std::floor(exact)))
                << bits << "-bit " << field;
        }
    }
    EXPECT_EQ(widenBits<5>(4), 33);
    // 0xFFE4 has low five bits 00100, that is 4, so it gives the same 33.
    EXPECT_EQ(widenBits<5>(0xFFE4), 33); // only the low bits count
    // A zero maximum gives 0 rather than dividing by zero.
    EXPECT_EQ(widenToByte(0, 0), 0);
}

TEST(PixelHelpers, MaskedChannelsReadTheirBitsWithEitherRule)
{
    struct Case {
        const char* name;
        std::uint32_t mask;
        std::uint32_t value;
        int nearest;
        int truncated;
    };
    // 6-bit 11 is 44.52, so 45 rounded and 44 truncated. The 17-bit and 32-bit cases sit just
    // above 127.5, giving 128 and 127. A zero mask gives 0 whatever the value.
    const Case cases[] = {
        {"5 bits at the bottom", 0x001F, 0xFFE4, 33, 32},
        {"6 bits in the middle", 0x07E0, 11 << 5, 45, 44},
        {"10 bits", 0x3FF00000, 512u << 20, 128, 127},
        {"17 bits, past the table", 0x1FFFF, 0x10000, 128, 127},
        {"32 bits", 0xFFFFFFFF, 0x80000000, 128, 127},
        {"no bits", 0, 0xFFFFFFFF, 0, 0},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        EXPECT_EQ(MaskedChannel(test.mask)(test.value), test.nearest);
        EXPECT_EQ(MaskedChannel(test.mask, Widening::truncating)(test.value), test.truncated);
    }
}

TEST(PixelHelpers, IndicesOfEveryWidthExpandWithoutPassingTheRow)
{
    Palette palette;
    for (int i = 0; i < 256; ++i) {
        // Red, green, blue and alpha all differ for most entries, so a wrong channel order shows.
        palette[i] = {static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(255 - i), 7, static_cast<std::uint8_t>(i / 2)};
    }
    for (int bits : {1, 2, 4, 8}) {
        for (int components : {3, 4}) {
            // Counts 1 to 19 end rows at every bit position inside a last, partly used byte.
            for (int count = 1; count <= 19; ++count) {
                SCOPED_TRACE(std::to_string(bits) + "-bit indices, " + std::to_string(components) + " components, "
                    + std::to_string(count) + " pixels");
                std::vector<unsigned char> in(static_cast<std::size_t>((count * bits + 7) / 8));
                std::vector<int> indices;
                for (int x = 0; x < count; ++x) {
                    // Indices step by 5 modulo 2^bits, so neighbouring pixels differ; for 1-bit
                    // indices they alternate 1, 0, 1.
                    const int index = (x * 5 + 3) % (1 << bits);
                    indices.push_back(index);
                    // Packs the first pixel into the highest bits of each byte; for 2-bit indices
                    // pixel 1 shifts by 8 - 2 - 2 = 4, into bits 4 and 5.
                    in[static_cast<std::size_t>(x * bits / 8)] |= static_cast<unsigned char>(index << (8 - bits - x * bits % 8));
                }
                // One guard byte past the row must keep its value.
                std::vector<unsigned char> out(static_cast<std::size_t>(count * components) + 1, 0xEE);
                expandIndices(palette, in.data(), bits, out.data(), count, components);
                for (int x = 0; x < count; ++x) {
                    const SourcePixel& entry = palette[static_cast<std::size_t>(indices[static_cast<std::size_t>(x)])];
                    const unsigned char* pixel = &out[static_cast<std::size_t>(x * components)];
                    ASSERT_EQ(pixel[0], entry.red) << "pixel " << x;
                    ASSERT_EQ(pixel[1], entry.green) << "pixel " << x;
                    ASSERT_EQ(pixel[2], entry.blue) << "pixel " << x;
                    if (components == 4) {
                        ASSERT_EQ(pixel[3], entry.alpha) << "pixel " << x;
                    }
                }
                // A store of a whole pixel past the last one would overwrite this byte.
                EXPECT_EQ(out.back(), 0xEE);
            }
        }
    }
}
