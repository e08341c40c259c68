// libFuzzer target: arbitrary bytes through both KTX loaders and the KTX cube-map reader.
#include "LoadBytes.h"

#include "CubeTexture.h"
#include "Ktx1Loader.h"
#include "Ktx2Loader.h"
#include "ktx/KtxFiles.h"
#include "ktx/KtxTextures.h"

using namespace glintvale;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    loadBytes<Ktx1Loader>("fuzz.ktx", data, size);
    loadBytes<Ktx2Loader>("fuzz.ktx2", data, size);
    if (size <= INT_MAX) {
        const FileData file("fuzz.ktx2", data, static_cast<int>(size));
        for (auto read : {ktx::readKtx1, ktx::readKtx2}) {
            ktx::Image image;
            if (read(file, CubeTexture::faceCount, image)) {
                delete ktx::cubeTexture(image);
            }
        }
    }
    return 0;
}
