/*
 * Routes KTX 1 and KTX 2 files through two shared helpers. The container's reader fills a Layout
 * from the headers, and then either the picture is decoded from it or its info is taken.
 */
#include "ImageFormats.h"

#include "common/LoadRefusal.h"
#include "ktx/KtxFiles.h"
#include "ktx/KtxPicture.h"

namespace glintvale {

namespace ktx {

namespace {

std::unique_ptr<Image> decodeWith(bool (*read)(const FileData&, ImagePart, Layout&), FileData& file,
    ImagePart part)
{
    // Decoding clears any earlier failure first, so a null return carries this file's reason. The
    // info path does not clear it.
    clearLoadFailure();
    Layout layout;
    return read(file, part, layout) ? decodePicture(layout, part) : nullptr;
}

bool infoWith(bool (*read)(const FileData&, ImagePart, Layout&), FileData& file, ImageInfo& info)
{
    Layout layout;
    // Info always reads as a whole file, and pictureInfo runs only when the read succeeded.
    return read(file, ImagePart::wholeFile, layout) && pictureInfo(layout, info);
}

} // namespace

std::unique_ptr<Image> decodeKtx1Image(FileData& file, ImagePart part)
{
    return decodeWith(readKtx1, file, part);
}

std::unique_ptr<Image> decodeKtx2Image(FileData& file, ImagePart part)
{
    return decodeWith(readKtx2, file, part);
}

bool readKtx1Info(FileData& file, ImageInfo& info)
{
    return infoWith(readKtx1, file, info);
}

bool readKtx2Info(FileData& file, ImageInfo& info)
{
    return infoWith(readKtx2, file, info);
}

} // namespace ktx

} // namespace glintvale
