// glintvale-texture: inspect image files with the texture library, or convert them to PNG.
#include "OutputFile.h"
#include "PngStream.h"

#include "CompressedTexture.h"
#include "Image.h"
#include "LoadFailure.h"
#include "LoaderRegistry.h"
#include "Texture.h"

#include <strings.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

using namespace glintvale;

namespace {

// Exit statuses as printUsage states them: failure for a file that could not be loaded, decoded or
// written, and usageError for bad arguments or an unusable output name.
constexpr int failure = 1;
constexpr int usageError = 2;

void printUsage()
{
    std::fputs("usage: glintvale-texture info FILE...\n"
               "       glintvale-texture convert IN OUT.png\n"
               "\n"
               "info     prints width, height and components of each file, for compressed images\n"
               "         the format and level count, and how the file stored the picture where\n"
               "         the loader says (DDS files; KTX files with their container, format,\n"
               "         supercompression, stored levels, faces and layers; Basis files with\n"
               "         their codec and alpha). It reads the headers alone, so a file whose\n"
               "         pixel data is damaged still gets its line; convert decodes the pixels.\n"
               "convert  decodes IN (the first face of a cube map, the first layer of an array)\n"
               "         and writes it as PNG the way image viewers show it: 1 component\n"
               "         as grey, 3 as RGB, 4 as RGBA; of block-compressed images the top level as\n"
               "         peers show it (BC4 grey, BC5 and BC6H RGB, DXT1 without alpha RGB, the\n"
               "         others RGBA). OUT must end in .png and must not be IN; a file already\n"
               "         at OUT is replaced only by a complete new one, but for one with other\n"
               "         names (hard links), which is rewritten in place.\n"
               "\n"
               "exit status: 0 all loaded or written, 1 a load or write failed, 2 bad usage.\n",
        stderr);
}

// Never returns null, so the result can go straight to printf's %s; a format number with no name
// prints as unknown beside its hex value.
const char* compressedFormatName(int format)
{
    const char* name = CompressedTexture::formatName(format);
    return name != nullptr ? name : "unknown";
}

// Compares everything from the last dot on, ignoring case: "out.PNG" matches ".png", while
// "out.png.tmp" and a name with no dot do not.
bool hasExtension(const char* fileName, const char* extension)
{
    const char* dot = std::strrchr(fileName, '.');
    return dot != nullptr && strcasecmp(dot, extension) == 0;
}

// The line loadTexture's texture would give, from the headers alone.
int info(int count, char** names)
{
    // Becomes failure once any file fails, but every later file still gets its line.
    int status = 0;
    for (int i = 0; i < count; ++i) {
        ImageInfo image;
        if (!readImageInfo(names[i], image)) {
            std::printf("%s: cannot be loaded: %s\n", names[i], lastLoadFailure());
            status = failure;
            continue;
        }
        std::printf("%s: %dx%d, %d components", names[i], image.width, image.height, image.components);
        if (image.compressed) {
            std::printf(", %s (0x%04X), %d levels", compressedFormatName(image.blockFormat), image.blockFormat,
                image.levels);
        }
        if (!image.fileFormat.empty()) {
            std::printf(", %s", image.fileFormat.c_str());
            if (!image.compressed) {
                // A texture of plain texels keeps the top level alone.
                std::printf(", 1 level");
            }
        }
        std::printf("\n");
    }
    return status;
}

bool writePng(const Texture& texture, const char* path)
{
    OutputFile output(path);
    std::FILE* stream = output.open();
    // An empty string means success. When the stream could not be opened, nothing is written and
    // the output's own error is kept.
    std::string problem = stream == nullptr ? output.error() : writePngToStream(texture, stream);
    // commit runs only when opening and writing both succeeded; its failure is reported the same
    // way.
    if (problem.empty() && !output.commit()) {
        problem = output.error();
    }
    if (!problem.empty()) {
        std::fprintf(stderr, "glintvale-texture: cannot write %s: %s\n", path, problem.c_str());
        return false;
    }
    return true;
}

// The same device and inode mean the same file even under another path or a hard link. If either
// stat fails, as when OUT does not exist yet, the answer is false and conversion goes on.
bool isSameFile(const char* first, const char* second)
{
    struct stat firstStatus {};
    struct stat secondStatus {};
    return stat(first, &firstStatus) == 0 && stat(second, &secondStatus) == 0
        && firstStatus.st_dev == secondStatus.st_dev && firstStatus.st_ino == secondStatus.st_ino;
}

int convert(const char* in, const char* out)
{
    if (!hasExtension(out, ".png")) {
        std::fprintf(stderr, "glintvale-texture: %s: the output name must end in .png\n", out);
        return usageError;
    }
    // Checked before anything is loaded or written, so a name that reaches IN ends the command
    // with status 2.
    if (isSameFile(in, out)) {
        std::fprintf(stderr, "glintvale-texture: %s and %s are the same file\n", in, out);
        return usageError;
    }
    std::unique_ptr<Texture> texture(loadTexture(in));
    if (!texture) {
        std::fprintf(stderr, "glintvale-texture: %s cannot be loaded: %s\n", in, lastLoadFailure());
        return failure;
    }
    if (texture->compressed) {
        // The cast relies on the compressed flag. The loaded texture is replaced by its decoded
        // top level, which is what the PNG gets.
        texture = static_cast<const CompressedTexture&>(*texture).decodeTopLevel();
        if (!texture) {
            std::fprintf(stderr, "glintvale-texture: %s cannot be decoded: %s\n", in, lastLoadFailure());
            return failure;
        }
    }
    return writePng(*texture, out) ? 0 : failure;
}

// What the command printed must have reached standard output, or the command failed.
int checkStandardOutput(int status)
{
    // fflush pushes out what is still buffered, so a full disk or closed pipe shows up here;
    // ferror also catches a failure of an earlier printf.
    if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
        std::fprintf(stderr, "glintvale-texture: cannot write standard output: %s\n", std::strerror(errno));
        return failure;
    }
    return status;
}

} // namespace

int main(int argc, char** argv)
{
    // info takes one or more names and convert exactly two; any other shape, including no
    // arguments, prints the usage and exits with 2.
    if (argc >= 3 && std::strcmp(argv[1], "info") == 0) {
        return checkStandardOutput(info(argc - 2, argv + 2));
    }
    if (argc == 4 && std::strcmp(argv[1], "convert") == 0) {
        // Called only for convert, the one command that writes a file, and before convert starts.
        OutputFile::removeTemporaryOnStops();
        return checkStandardOutput(convert(argv[2], argv[3]));
    }
    printUsage();
    return usageError;
}
