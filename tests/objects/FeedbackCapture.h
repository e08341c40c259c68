// Captures what a drawing routine sends down the OpenGL pipeline, with OpenGL's feedback mode,
// as polygons in world coordinates.
#pragma once

#include <array>
#include <functional>
#include <vector>

struct FeedbackVertex {
    float x, y, z;
    std::array<float, 4> color;
    std::array<float, 4> texture;
};

using FeedbackPolygon = std::vector<FeedbackVertex>;

// Runs draw with identity modelview (world = eye coordinates, looking down -z) under an
// orthographic view of the cube [-64, 64]³, so nothing within it is clipped, and returns every
// polygon that reached the rasteriser, culling applied. Records a test failure if the draw
// produces anything other than polygons or overflows the buffer.
std::vector<FeedbackPolygon> captureWorldPolygons(const std::function<void()>& draw);
