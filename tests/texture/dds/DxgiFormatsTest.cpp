// The DXGI table of the DDS loader's DX10 header.
#include "DxgiFormats.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

using namespace glintvale;

// The DXGI table: a row for exactly the numbers DXGI names, each found under its own number,
// and the ASTC numbers mapped to the OpenGL ASTC formats: typeless as UNORM, sRGB as sRGB.
TEST(DxgiFormats, TableNamesEveryNumberOnceAndMapsAstc)
{
    // The numbers DXGI leaves unnamed: 116-129 before the video formats P208, V208 and V408
    // (130-132), the fourth of each ASTC block size's four numbers, 188 after the last ASTC
    // size, and everything past A4B4G4R4_UNORM (191).
    const auto dxgiNames = [](std::uint32_t number) {
        const bool astc = number >= 133 && number <= 187;
        return number <= 115 || (number >= 130 && number <= 132) || (astc && (number - 133) % 4 != 3)
            || (number >= 189 && number <= 191);
    };
    for (std::uint32_t number = 0; number < 256; ++number) {
        SCOPED_TRACE(number);
        const dds::DxgiFormat* format = dds::findDxgiFormat(number);
        ASSERT_EQ(format != nullptr, dxgiNames(number));
        if (format != nullptr) {
            EXPECT_EQ(format->number, number);
            EXPECT_TRUE(format->layout == nullptr || format->blockFormat == 0) << format->name;
        }
    }
    EXPECT_STREQ(dds::findDxgiFormat(28)->name, "R8G8B8A8_UNORM");

    const char* sizes[] = {"4X4", "5X4", "5X5", "6X5", "6X6", "8X5", "8X6", "8X8", "10X5", "10X6", "10X8", "10X10",
        "12X10", "12X12"};
    const char* forms[] = {"TYPELESS", "UNORM", "UNORM_SRGB"};
    for (int size = 0; size < 14; ++size) {
        for (int form = 0; form < 3; ++form) {
            const std::uint32_t number = 133 + 4 * static_cast<std::uint32_t>(size) + static_cast<std::uint32_t>(form);
            SCOPED_TRACE(number);
            const dds::DxgiFormat* format = dds::findDxgiFormat(number);
            ASSERT_NE(format, nullptr);
            EXPECT_EQ(std::string(format->name), std::string("ASTC_") + sizes[size] + "_" + forms[form]);
            const int first = form == 2 ? GL_COMPRESSED_SRGB8_ALPHA8_ASTC_4x4_KHR : GL_COMPRESSED_RGBA_ASTC_4x4_KHR;
            EXPECT_EQ(format->blockFormat, first + size);
        }
    }
}
