/*
 * Base shape tests that accept every point, whatever its coordinates.
 */
#include "txcSimple.h"

bool txcSimple::Test(const txVector&)
{
    return true;
}

bool txcSimple::Test(float, float, float)
{
    return true;
}
