// The rotation the camera turns by, kept out of the installed headers: users never call it.
#pragma once

// Column-major 4x4 rotation by angle radians about (ax, ay, az); the identity for a zero axis.
void MakeRotationMatrix(float out[16], float angle, float ax, float ay, float az);
