// Marks what the shared texture library exports; everything else in it stays hidden.
#pragma once

#define GLINTVALE_API __attribute__((visibility("default")))
