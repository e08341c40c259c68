#include "txLight.h"

// No setting carries light values, so every light keeps its defaults.
txLight::txLight(const char*) {}
