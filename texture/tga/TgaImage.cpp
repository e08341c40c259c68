#include "ImageFormats.h"

#include "FileData.h"
#include "common/FieldReader.h"
#include "common/LoadRefusal.h"
#include "common/PlainPicture.h"
#include "tga/TgaHeader.h"
#include "tga/TgaPixels.h"

namespace glintvale {

namespace tga {

std::unique_ptr<Image> decodeImage(FileData& file, ImagePart part)
{
    clearLoadFailure();
    FieldReader reader(file);
    TgaHeader header;
    if (!readTgaHeader(reader, header)) {
        return nullptr;
    }
    // Both decoders write every byte of every row before they succeed, and a failed decode
    // drops the picture: nothing is left to show through.
    std::unique_ptr<Image> image = makePlainImage(header.picture(), part, false);
    if (!image) {
        return nullptr;
    }
    Palette palette;
    readTgaPalette(file.data, header, palette);
    return decodeTgaPixels(file, header, palette, planeOf(*image)) ? std::move(image) : nullptr;
}

bool readInfo(FileData& file, ImageInfo& info)
{
    clearLoadFailure();
    FieldReader reader(file);
    TgaHeader header;
    if (!readTgaHeader(reader, header)) {
        return false;
    }
    info = plainImageInfo(header.picture());
    return true;
}

} // namespace tga

} // namespace glintvale
