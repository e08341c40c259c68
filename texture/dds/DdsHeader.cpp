/*
 * Reads the 128 bytes that open a DDS file and the 20-byte DX10 header after them, field by field
 * in file order through a FieldReader, and finds how many slices a volume's top level holds.
 */
#include "dds/DdsHeader.h"

#include "common/LoadRefusal.h"

namespace glintvale {

namespace dds {

namespace {

constexpr std::uint32_t ddsMagic = 0x20534444; // "DDS "

} // namespace

bool readHeader(FieldReader& reader, Header& header)
{
    reader.begin("DDS header", headerEnd);
    const std::uint32_t magic = reader.u32();
    // The magic is checked only when four bytes were read, so a shorter file fails through the
    // final reader.ok() rather than with this reason.
    if (reader.ok() && magic != ddsMagic) {
        refuseLoad("not a DDS file: it does not start with \"DDS \"");
        return false;
    }
    reader.skip(4); // header size
    header.flags = reader.u32();
    header.height = reader.s32();
    header.width = reader.s32();
    header.pitchOrLinearSize = reader.s32();
    header.depth = reader.u32();
    header.mipmapCount = reader.s32();
    reader.skip(11 * 4 + 4); // reserved, pixel-format size
    header.pixelFlags = reader.u32();
    header.fourCc = reader.u32();
    header.bitCount = reader.u32();
    header.redMask = reader.u32();
    header.greenMask = reader.u32();
    header.blueMask = reader.u32();
    header.alphaMask = reader.u32();
    reader.skip(4); // capabilities
    header.caps2 = reader.u32();
    // The skips keep each field at its place: caps2 comes from byte 112, and this last skip ends
    // at 128, headerEnd.
    reader.skip(2 * 4 + 4); // capabilities 3 and 4, reserved
    return reader.ok();
}

std::uint32_t volumeDepth(const Header& header)
{
    const bool volume = (header.caps2 & caps2Volume) != 0 || (header.flags & headerFlagDepth) != 0;
    // Depth 6 with either flag gives 6. A depth of 0 or 1, or no flag at all, gives 1.
    return volume && header.depth > 1 ? header.depth : 1;
}

bool readDx10Header(FieldReader& reader, Dx10Header& dx10)
{
    reader.begin("DDS DX10 header", dx10HeaderSize);
    dx10.dxgiFormat = reader.u32();
    dx10.resourceDimension = reader.u32();
    dx10.miscFlags = reader.u32();
    dx10.arraySize = reader.u32();
    // Five 4-byte fields make the 20 bytes of dx10HeaderSize.
    reader.skip(4); // misc flags 2: alpha mode, which changes no texel
    return reader.ok();
}

} // namespace dds

} // namespace glintvale
