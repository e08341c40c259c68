// The row filters undone, path by path: the one-byte path, the 16-bit-lane path for pixels of
// 3 to 8 bytes and the two-row path, each against the format's own definition of the
// predictors, Paeth over every triple of neighbours.
#include "png/PngFilters.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <random>
#include <vector>

using namespace glintvale;

namespace {

using Row = std::vector<unsigned char>;

int paethAsDefined(int a, int b, int c)
{
    const int p = a + b - c;
    const int pa = std::abs(p - a);
    const int pb = std::abs(p - b);
    const int pc = std::abs(p - c);
    return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

// The format's definition, byte by byte: what every path must give.
Row unfilteredAsDefined(int filter, const Row& in, const Row& above, std::size_t step)
{
    Row out(in.size());
    for (std::size_t i = 0; i < in.size(); ++i) {
        const int a = i >= step ? out[i - step] : 0;
        const int b = above[i];
        const int c = i >= step ? above[i - step] : 0;
        const int predicted = filter == 1 ? a : filter == 2 ? b : filter == 3 ? (a + b) / 2 : filter == 4 ? paethAsDefined(a, b, c) : 0;
        out[i] = static_cast<unsigned char>(in[i] + predicted);
    }
    return out;
}

// Pixel 1 of a two-pixel row predicts from left = a (pixel 0, filtered 0 under Sub-like
// zero neighbours), up = b and up-left = c in each of its bytes.
TEST(PngFilters, PaethMatchesItsDefinitionForEveryTripleOnEveryPath)
{
    for (const int step : { 1, 3, 4 }) {
        int mismatches = 0;
        Row above(2 * step);
        Row in(2 * step);
        Row out(2 * step);
        for (int a = 0; a < 256; ++a) {
            for (int c = 0; c < 256; ++c) {
                for (int b = 0; b < 256; b += step) {
                    for (int k = 0; k < step; ++k) {
                        above[k] = static_cast<unsigned char>(c);
                        above[step + k] = static_cast<unsigned char>(std::min(255, b + k));
                        // Pixel 0 has no left neighbour: filtered value a - c gives a.
                        in[k] = static_cast<unsigned char>(a - c);
                        in[step + k] = 0;
                    }
                    ASSERT_TRUE(unfilterPngRow(4, in.data(), out.data(), above.data(), in.size(), step));
                    for (int k = 0; k < step; ++k) {
                        mismatches += out[step + k] != paethAsDefined(a, std::min(255, b + k), c);
                    }
                }
            }
        }
        EXPECT_EQ(mismatches, 0) << "step " << step;
    }
}

// Random rows of every filter and step, one row alone and two rows together, in place and
// into another buffer, against the definition.
TEST(PngFilters, EveryFilterAndStepMatchesItsDefinition)
{
    std::mt19937 random(23);
    for (const int step : { 1, 2, 3, 4, 6, 8 }) {
        for (int filter = 0; filter <= 4; ++filter) {
            for (const std::size_t pixels : { std::size_t { 1 }, std::size_t { 2 }, std::size_t { 7 }, std::size_t { 64 } }) {
                const std::size_t bytes = pixels * step;
                Row above(bytes), first(bytes), second(bytes);
                for (Row* row : { &above, &first, &second }) {
                    for (unsigned char& byte : *row) {
                        byte = static_cast<unsigned char>(random());
                    }
                }
                const Row firstExpected = unfilteredAsDefined(filter, first, above, step);
                const Row secondExpected = unfilteredAsDefined(filter, second, firstExpected, step);
                const std::string name = "step " + std::to_string(step) + " filter " + std::to_string(filter) + ", "
                    + std::to_string(pixels) + " pixels";

                Row out(bytes);
                ASSERT_TRUE(unfilterPngRow(filter, first.data(), out.data(), above.data(), bytes, step));
                EXPECT_EQ(out, firstExpected) << name;
                Row inPlace = first;
                ASSERT_TRUE(unfilterPngRow(filter, inPlace.data(), inPlace.data(), above.data(), bytes, step));
                EXPECT_EQ(inPlace, firstExpected) << name << " in place";

                Row pairFirst = first;
                Row pairSecond = second;
                if (unfilterPngRowPair(filter, pairFirst.data(), pairFirst.data(), pairSecond.data(), pairSecond.data(),
                        above.data(), bytes, step)) {
                    EXPECT_EQ(pairFirst, firstExpected) << name << " as a pair";
                    EXPECT_EQ(pairSecond, secondExpected) << name << " as a pair";
                } else {
                    EXPECT_EQ(pairFirst, first) << name << ": a refused pair is left alone";
                    EXPECT_EQ(pairSecond, second) << name << ": a refused pair is left alone";
                }
            }
        }
    }
}

TEST(PngFilters, FilterTypesPastFourAreRefused)
{
    const Row row(6, 1);
    Row out(6);
    for (const unsigned filter : { 5u, 6u, 255u }) {
        EXPECT_FALSE(unfilterPngRow(filter, row.data(), out.data(), row.data(), row.size(), 3)) << filter;
    }
}

} // namespace
