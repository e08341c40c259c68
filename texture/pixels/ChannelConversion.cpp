#include "pixels/ChannelConversion.h"

#include <cstring>

namespace glintvale {

namespace pixels {

namespace {

struct Rgba {
    unsigned char red, green, blue, alpha;
};

Rgba rgbaOf(const unsigned char* texel, Channels from)
{
    switch (from) {
    case Channels::grey: return {texel[0], texel[0], texel[0], 255};
    case Channels::alpha: return {0, 0, 0, texel[0]};
    case Channels::greyAlpha: return {texel[0], texel[0], texel[0], texel[1]};
    case Channels::rgb: return {texel[0], texel[1], texel[2], 255};
    case Channels::rgba: break;
    }
    return {texel[0], texel[1], texel[2], texel[3]};
}

// The luminance weights stb_image uses, so requested grey matches what it gives.
unsigned char luminance(const Rgba& texel)
{
    return static_cast<unsigned char>((texel.red * 77 + texel.green * 150 + texel.blue * 29) >> 8);
}

bool hasColour(Channels channels)
{
    return channels == Channels::rgb || channels == Channels::rgba;
}

// A texture's single component: the picture's one stored value, or its alpha beside grey.
unsigned char textureValue(const unsigned char* texel, Channels from)
{
    return from == Channels::greyAlpha ? texel[1] : texel[0];
}

} // namespace

void convertTexels(const unsigned char* in, Channels from, unsigned char* out, int components, std::size_t count,
    Keeping keeping)
{
    const int stride = channelCount(from);
    // Same count, same meaning: requested grey of an alpha picture is black, not its alpha.
    if (stride == components && (components != 1 || keeping == Keeping::texture || from == Channels::grey)) {
        std::memcpy(out, in, count * static_cast<std::size_t>(stride));
        return;
    }
    for (std::size_t i = 0; i < count; ++i, in += stride, out += components) {
        const Rgba texel = rgbaOf(in, from);
        switch (components) {
        case 1:
            out[0] = keeping == Keeping::texture ? textureValue(in, from)
                : hasColour(from)                 ? luminance(texel)
                                                  : texel.red;
            break;
        case 2:
            out[0] = hasColour(from) ? luminance(texel) : texel.red;
            out[1] = texel.alpha;
            break;
        case 3:
            out[0] = texel.red;
            out[1] = texel.green;
            out[2] = texel.blue;
            break;
        default:
            std::memcpy(out, &texel, 4);
            break;
        }
    }
}

} // namespace pixels

} // namespace glintvale
