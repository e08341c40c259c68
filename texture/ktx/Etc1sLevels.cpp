#include "ktx/Etc1sLevels.h"

#include "common/LoadRefusal.h"

#include <GL/glew.h>

#include <new>

namespace glintvale {

namespace ktx {

bool decodeEtc1sLevels(const Etc1sGlobalData& global, bool alpha, const std::vector<Etc1sPicture>& pictures,
    Image& image)
{
    Etc1sCodebooks codebooks;
    const std::string refusal = codebooks.read(global);
    if (!refusal.empty()) {
        refuseLoad("%s", refusal.c_str());
        return false;
    }
    image.format = PixelFormat();
    image.format.name = alpha ? "ETC1S, alpha" : "ETC1S";
    if (alpha) {
        image.format.layout = &dds::plain::rgba8Unorm;
    } else {
        image.format.blockFormat = GL_ETC1_RGB8_OES;
    }
    image.supercompression = nullptr;
    std::size_t total = 0;
    for (int level = 0; level < image.levels; ++level) {
        total += image.faceBytes(level) * static_cast<std::size_t>(image.faces);
    }
    // Not cleared: pages a refused slice never reaches are never touched.
    image.transcoded.reset(new (std::nothrow) unsigned char[total]);
    if (!image.transcoded) {
        refuseLoad("out of memory for %zu bytes of decoded ETC1S levels", total);
        return false;
    }
    image.stored.clear();
    unsigned char* out = image.transcoded.get();
    for (int level = 0; level < image.levels; ++level) {
        const std::size_t faceSize = image.faceBytes(level);
        image.stored.push_back({out, faceSize * static_cast<std::size_t>(image.faces), faceSize * image.faces});
        for (int face = 0; face < image.faces; ++face, out += faceSize) {
            const Etc1sPicture& picture = pictures[static_cast<std::size_t>(level * image.faces + face)];
            const std::string sliceRefusal = codebooks.decodePicture(
                picture.colour, alpha ? picture.alpha : ByteSpan(), image.levelWidth(level), image.levelHeight(level), out);
            if (!sliceRefusal.empty()) {
                refuseLoad("level %d face %d: %s", level, face, sliceRefusal.c_str());
                return false;
            }
        }
    }
    return true;
}

} // namespace ktx

} // namespace glintvale
