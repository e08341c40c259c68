// The Basis Universal container (.basis): a header, one description per slice (each image's
// levels, colour and alpha slices apart), the ETC1S codebooks and slice tables, then the
// slices. Read into the KTX layout, whose picture decode (ktx/KtxPicture.h) then decodes it.
#pragma once

#include "FileData.h"
#include "ImageFormats.h"
#include "ktx/KtxLayout.h"

namespace glintvale {

namespace basis {

// The bytes a .basis file starts with: its signature and the version read here.
constexpr unsigned char signature[4] = {'s', 'B', 0x13, 0x00};

// Reads the headers and finds the slices of every level of the images the part decodes: the
// first image (of a cube map array its first six, which a cube map needs; of a video its first
// frame) or, for the whole file, every image of an array. Nothing is decoded. False, with the
// reason set, for a file the library does not read.
bool readBasis(const FileData& file, ImagePart part, ktx::Layout& layout);

} // namespace basis

} // namespace glintvale
