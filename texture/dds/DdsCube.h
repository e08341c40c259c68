// The six faces of a DDS cube map: an old header with all six face flags, or a DX10 header
// with the cube flag (its first cube when it holds an array of them).
#pragma once

#include "CubeTexture.h"
#include "FileData.h"

namespace glintvale {

namespace dds {

// Null, with the reason set, for a file without six faces or one the DDS loader refuses.
CubeTexture* loadCube(FileData& file);

} // namespace dds

} // namespace glintvale
