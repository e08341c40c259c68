// glintvale-texture: inspect image files with the texture library, or convert them to PNG.
#include "CompressedTexture.h"
#include "LoaderRegistry.h"
#include "Texture.h"

#include <png.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr int usageError = 2;

void printUsage()
{
    std::fputs("usage: glintvale-texture info FILE...\n"
               "       glintvale-texture convert IN OUT.png\n"
               "\n"
               "info     prints width, height and components of each file (and, for compressed\n"
               "         images, the format and level count); exit status 1 if any file fails.\n"
               "convert  decodes IN and writes it upright as PNG: 1 component as grey, 3 as RGB,\n"
               "         4 as RGBA. Compressed images are refused.\n",
        stderr);
}

const char* compressedFormatName(int format)
{
    switch (format) {
    case GL_COMPRESSED_RGB_S3TC_DXT1_EXT: return "DXT1 RGB";
    case GL_COMPRESSED_RGBA_S3TC_DXT1_EXT: return "DXT1 RGBA";
    case GL_COMPRESSED_RGBA_S3TC_DXT3_EXT: return "DXT3";
    case GL_COMPRESSED_RGBA_S3TC_DXT5_EXT: return "DXT5";
    default: return "unknown";
    }
}

int info(int count, char** names)
{
    int status = 0;
    for (int i = 0; i < count; ++i) {
        std::unique_ptr<Texture> texture(loadTexture(names[i]));
        if (!texture) {
            std::printf("%s: cannot be loaded: %s\n", names[i], lastLoadFailure());
            status = 1;
            continue;
        }
        std::printf("%s: %dx%d, %d components", names[i], texture->width, texture->height, texture->components);
        if (texture->compressed) {
            std::printf(", %s (0x%04X), %d levels", compressedFormatName(texture->format), texture->format,
                texture->levels);
        }
        std::printf("\n");
    }
    return status;
}

bool writePng(const Texture& texture, const char* path)
{
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(texture.width);
    image.height = static_cast<png_uint_32>(texture.height);
    image.format = texture.components == 1 ? PNG_FORMAT_GRAY
        : texture.components == 3          ? PNG_FORMAT_RGB
                                           : PNG_FORMAT_RGBA;
    // Row 0 of a texture is the bottom of the picture: a negative stride writes it last.
    const png_int_32 stride = -static_cast<png_int_32>(texture.width * texture.components);
    const int written = png_image_write_to_file(&image, path, 0, texture.pixels, stride, nullptr);
    if (!written) {
        std::fprintf(stderr, "glintvale-texture: cannot write %s: %s\n", path, image.message);
    }
    png_image_free(&image);
    return written != 0;
}

int convert(const char* in, const char* out)
{
    std::unique_ptr<Texture> texture(loadTexture(in));
    if (!texture) {
        std::fprintf(stderr, "glintvale-texture: %s cannot be loaded: %s\n", in, lastLoadFailure());
        return 1;
    }
    if (texture->compressed) {
        std::fprintf(stderr, "glintvale-texture: %s holds compressed (%s) data; only decoded images convert\n", in,
            compressedFormatName(texture->format));
        return 1;
    }
    return writePng(*texture, out) ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc >= 3 && std::strcmp(argv[1], "info") == 0) {
        return info(argc - 2, argv + 2);
    }
    if (argc == 4 && std::strcmp(argv[1], "convert") == 0) {
        return convert(argv[2], argv[3]);
    }
    printUsage();
    return usageError;
}
