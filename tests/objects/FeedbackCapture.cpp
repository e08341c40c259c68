/*
 * Draws a routine's output in OpenGL feedback mode and turns the feedback buffer into polygons in
 * world coordinates. An orthographic projection of the cube [-64, 64]³ onto a 256-pixel viewport
 * makes window coordinates a fixed scale and shift of world ones, which toWorld undoes. The buffer
 * is parsed as a run of polygon tokens, each followed by a vertex count and that many vertices.
 */
#include "FeedbackCapture.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

namespace {

constexpr float halfSize = 64.0f;
constexpr int viewportSize = 256;
// Each GL_3D_COLOR_TEXTURE vertex is 3 window coordinates, 4 colour components and 4 texture
// coordinates, 11 floats in all.
constexpr int floatsPerVertex = 3 + 4 + 4; // GL_3D_COLOR_TEXTURE

// Window coordinates back to world ones: the inverse of the viewport and orthographic maps.
FeedbackVertex toWorld(const GLfloat* values)
{
    // 256 pixels over 128 units gives 2 pixels per unit, so window x 128 maps to 0 and window x
    // 256 to 64.
    const float pixelsPerUnit = viewportSize / (2.0f * halfSize);
    FeedbackVertex vertex {};
    vertex.x = (values[0] - viewportSize / 2.0f) / pixelsPerUnit;
    vertex.y = (values[1] - viewportSize / 2.0f) / pixelsPerUnit;
    // Window depth 0 maps to z = 64 and 1 to z = -64, e.g. 0.5 gives 0.
    vertex.z = halfSize * (1.0f - 2.0f * values[2]);
    for (int i = 0; i < 4; ++i) {
        vertex.color[i] = values[3 + i];
        vertex.texture[i] = values[7 + i];
    }
    return vertex;
}

} // namespace

std::vector<FeedbackPolygon> captureWorldPolygons(const std::function<void()>& draw)
{
    glViewport(0, 0, viewportSize, viewportSize);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-halfSize, halfSize, -halfSize, halfSize, -halfSize, halfSize);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();

    // 4 << 20 = 4194304 floats.
    std::vector<GLfloat> buffer(4 << 20);
    glFeedbackBuffer(static_cast<GLsizei>(buffer.size()), GL_3D_COLOR_TEXTURE, buffer.data());
    glRenderMode(GL_FEEDBACK);
    draw();
    // Leaving feedback mode returns the number of floats written, or a negative value when the
    // buffer overflowed.
    const GLint used = glRenderMode(GL_RENDER);

    // The projection is put back to identity so later code does not inherit the orthographic view.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);

    std::vector<FeedbackPolygon> polygons;
    if (used < 0) {
        ADD_FAILURE() << "feedback buffer overflowed";
        return polygons;
    }
    // Parsing stops at the first token that is not a polygon, after recording a failure.
    for (GLint at = 0; at < used;) {
        if (buffer[at] != GL_POLYGON_TOKEN) {
            ADD_FAILURE() << "unexpected feedback token " << buffer[at];
            break;
        }
        const int count = static_cast<int>(buffer[at + 1]);
        at += 2;
        FeedbackPolygon polygon;
        for (int i = 0; i < count; ++i, at += floatsPerVertex) {
            polygon.push_back(toWorld(&buffer[at]));
        }
        polygons.push_back(std::move(polygon));
    }
    return polygons;
}
