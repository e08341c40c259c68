// Loads the images named on the command line through the installed texture library, and
// puts a point to an installed collision shape, so code of all three libraries is linked.
#include <glintvale/LoaderRegistry.h>
#include <glintvale/Texture.h>
#include <glintvale/txcSphere.h>

#include <cstdio>
#include <memory>

int main(int argc, char** argv)
{
    int status = 0;
    for (int i = 1; i < argc; ++i) {
        const std::unique_ptr<glintvale::Texture> texture(glintvale::loadTexture(argv[i]));
        if (!texture) {
            std::printf("%s: not loaded\n", argv[i]);
            status = 1;
            continue;
        }
        std::printf("%s: %dx%d, %d components\n", argv[i], texture->width, texture->height, texture->components);
    }
    txcSphere sphere;
    sphere.radius = 1.0f;
    std::printf("the unit sphere holds the origin: %s\n", sphere.Test(0.0f, 0.0f, 0.0f) ? "yes" : "no");
    return status;
}
