// The one way the library makes a picture: null, with the load's reason set, when its shape is
// refused, it would exceed the decode budget, or it cannot be allocated.
#pragma once

#include "Image.h"

#include <memory>

namespace glintvale {

std::unique_ptr<Image> makeImage(const Image::Shape& shape, bool zeroed);

} // namespace glintvale
