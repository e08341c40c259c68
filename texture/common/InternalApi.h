// Marks what the image library exports for the texture library built on it, and for nothing
// else: no installed header declares these, and their names stay inside namespace glintvale.
#pragma once

#define GLINTVALE_INTERNAL_API __attribute__((visibility("default")))
