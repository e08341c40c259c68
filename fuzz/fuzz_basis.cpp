// libFuzzer target: arbitrary bytes through the .basis loader and its cube-map reader.
#include "LoadBytes.h"

#include "BasisLoader.h"
#include "CubeTexture.h"
#include "basis/BasisFile.h"
#include "ktx/KtxTextures.h"

using namespace glintvale;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    loadBytes<BasisLoader>("fuzz.basis", data, size);
    if (size <= INT_MAX) {
        const FileData file("fuzz.basis", data, static_cast<int>(size));
        ktx::Image image;
        if (basis::readBasis(file, CubeTexture::faceCount, image)) {
            delete ktx::cubeTexture(image);
        }
    }
    return 0;
}
