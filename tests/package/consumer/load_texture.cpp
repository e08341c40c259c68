// Loads the files named on the command line and says what each is, or why it is not; then
// uses the program's own Texture, FieldReader and makeTexture (own_names.cpp).
#include <glintvale/LoaderRegistry.h>
#include <glintvale/Texture.h>

#include <cstdio>
#include <memory>

int makeTexture();

int main(int argc, char** argv)
{
    int status = 0;
    for (int i = 1; i < argc; ++i) {
        const std::unique_ptr<glintvale::Texture> texture(glintvale::loadTexture(argv[i]));
        if (!texture) {
            std::printf("%s: %s\n", argv[i], glintvale::lastLoadFailure());
            status = 1;
            continue;
        }
        std::printf("%s: %dx%d, %d components\n", argv[i], texture->width, texture->height, texture->components);
    }
    std::printf("the program's own texture: %d\n", makeTexture());
    return status;
}
