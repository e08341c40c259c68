// Loads each file as a program would, with loadTexture (or, with --cube, loadCubeTexture, as
// createTextureCube does before it uploads), and prints one line for it, so that
// bench/hostile-files can measure each decode in a process of its own.
#include "CreateTexture.h"
#include "CubeTexture.h"
#include "LoadFailure.h"
#include "LoaderRegistry.h"
#include "Texture.h"

#include <cstdio>
#include <cstring>
#include <memory>

namespace {

bool printTexture(const char* name)
{
    const std::unique_ptr<glintvale::Texture> texture(glintvale::loadTexture(name));
    if (texture) {
        std::printf("%s: %dx%d, %d components, %d levels\n", name, texture->width, texture->height,
            texture->components, texture->levels);
    }
    return texture != nullptr;
}

bool printCube(const char* name)
{
    const std::unique_ptr<glintvale::CubeTexture> cube(glintvale::loadCubeTexture(name));
    if (cube) {
        std::printf("%s: %dx%d, 6 faces, %d levels, %s\n", name, cube->size, cube->size, cube->levels,
            cube->fileFormat.c_str());
    }
    return cube != nullptr;
}

} // namespace

int main(int argc, char** argv)
{
    const bool cube = argc > 1 && std::strcmp(argv[1], "--cube") == 0;
    int status = 0;
    for (int i = cube ? 2 : 1; i < argc; ++i) {
        if (!(cube ? printCube(argv[i]) : printTexture(argv[i]))) {
            std::printf("%s: cannot be loaded: %s\n", argv[i], glintvale::lastLoadFailure());
            status = 1;
        }
    }
    return status;
}
