#include "dds/DdsHeader.h"

#include "LoadFailure.h"

namespace glintvale {

namespace dds {

namespace {

constexpr std::uint32_t ddsMagic = 0x20534444; // "DDS "

} // namespace

bool readHeader(FieldReader& reader, Header& header)
{
    reader.begin("DDS header", headerEnd);
    const std::uint32_t magic = reader.u32();
    if (reader.ok() && magic != ddsMagic) {
        refuseLoad("not a DDS file: it does not start with \"DDS \"");
        return false;
    }
    reader.skip(4); // header size
    header.flags = reader.u32();
    header.height = reader.s32();
    header.width = reader.s32();
    header.pitchOrLinearSize = reader.s32();
    reader.skip(4); // depth: only the first slice of a volume is read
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
    reader.skip(2 * 4 + 4); // capabilities 3 and 4, reserved
    return reader.ok();
}

bool readExtension(FieldReader& reader, Extension& extension)
{
    reader.begin("DDS DX10 header", extensionSize);
    extension.dxgiFormat = reader.u32();
    extension.resourceDimension = reader.u32();
    extension.miscFlags = reader.u32();
    extension.arraySize = reader.u32();
    reader.skip(4); // misc flags 2: alpha mode, which changes no texel
    return reader.ok();
}

} // namespace dds

} // namespace glintvale
