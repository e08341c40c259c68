// The one way the library makes a picture: null, with the load's reason set, when its shape is
// refused, it would exceed the decode budget, or it cannot be allocated.
#pragma once

#include "Image.h"

#include <cstdint>
#include <memory>

namespace glintvale {

std::unique_ptr<Image> makeImage(const Image::Shape& shape, bool zeroed);

// The bytes a picture of the shape takes; 0, with the load's reason set, for a shape the
// library does not hold.
std::uint64_t checkImageShape(const Image::Shape& shape);

} // namespace glintvale
