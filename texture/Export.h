// Marks what the shared image and texture libraries export; everything else in them stays hidden.
#pragma once

#define GLINTVALE_API __attribute__((visibility("default")))
