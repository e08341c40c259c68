// The header line that starts every log, byte for byte, as the tests expect to read it.
#pragma once

#include <string>

inline const std::string logHeaderLine = "Step         |     Message head     |     Text\n";
