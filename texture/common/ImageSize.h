// The one place where the library decides whether an image size is acceptable and how
// many bytes it needs; every loader and texture goes through it.
#pragma once

#include "common/LoadRefusal.h"

#include <cstddef>
#include <cstdint>

namespace glintvale {

constexpr std::int64_t maxImageDimension = 16384;

inline bool isAcceptedImageSize(std::int64_t width, std::int64_t height)
{
    return width >= 1 && width <= maxImageDimension && height >= 1 && height <= maxImageDimension;
}

// isAcceptedImageSize for a file's header: a refused size becomes the load's reason.
inline bool checkImageSize(std::int64_t width, std::int64_t height)
{
    if (width < 1 || height < 1) {
        refuseLoad("the image is %lldx%lld and each side must be at least 1", static_cast<long long>(width),
            static_cast<long long>(height));
        return false;
    }
    if (width > maxImageDimension || height > maxImageDimension) {
        refuseLoad("the image is %lldx%lld and the limit is %lld per side", static_cast<long long>(width),
            static_cast<long long>(height), static_cast<long long>(maxImageDimension));
        return false;
    }
    return true;
}

// Byte count of width x height x components, formed in 64 bits; 0 for a refused size.
inline std::size_t imageByteCount(std::int64_t width, std::int64_t height, std::int64_t components)
{
    if (!isAcceptedImageSize(width, height) || components < 1 || components > 4) {
        return 0;
    }
    return static_cast<std::size_t>(width * height * components);
}

} // namespace glintvale
