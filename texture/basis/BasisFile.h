// The Basis Universal container (.basis): a header, one description per slice (each image's
// levels, colour and alpha slices apart), the ETC1S codebooks and slice tables, then the
// slices. Read into the KTX image the KTX loaders make textures of.
#pragma once

#include "FileData.h"
#include "ktx/KtxImage.h"

namespace glintvale {

namespace basis {

// The bytes a .basis file starts with: its signature and the version read here.
constexpr unsigned char signature[4] = {'s', 'B', 0x13, 0x00};

// Reads the header and decodes every level of the first `faces` images (6 for a cube map,
// which the file must hold; else the first image, or video frame). False, with the reason
// set, for a file the library does not read.
bool readBasis(const FileData& file, int faces, ktx::Image& image);

} // namespace basis

} // namespace glintvale
