// The floats of the engine's vector and camera records as arrays, so that tests compare them
// whole and exactly and a failure prints every component.
#pragma once

#include "txCamera.h"

#include <array>

inline std::array<float, 3> floatsOf(const txVector& vector)
{
    return { vector.x, vector.y, vector.z };
}

inline std::array<float, 9> floatsOf(const txCamera& camera)
{
    return { camera.position.x, camera.position.y, camera.position.z, camera.up.x, camera.up.y, camera.up.z,
        camera.direction.x, camera.direction.y, camera.direction.z };
}
