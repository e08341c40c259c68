// `info` for cube maps: loads each file with loadCubeTexture, as createTextureCube does before
// it uploads, and prints one line for it, so that bench/hostile-files can measure cube loads
// in a process of their own.
#include "CreateTexture.h"
#include "CubeTexture.h"
#include "LoadFailure.h"

#include <cstdio>
#include <memory>

int main(int argc, char** argv)
{
    int status = 0;
    for (int i = 1; i < argc; ++i) {
        const std::unique_ptr<glintvale::CubeTexture> cube(glintvale::loadCubeTexture(argv[i]));
        if (!cube) {
            std::printf("%s: cannot be loaded: %s\n", argv[i], glintvale::lastLoadFailure());
            status = 1;
            continue;
        }
        std::printf("%s: %dx%d, 6 faces, %d levels, %s\n", argv[i], cube->size, cube->size, cube->levels,
            cube->fileFormat.c_str());
    }
    return status;
}
