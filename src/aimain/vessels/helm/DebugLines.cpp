/*
 * Draws lines as rows of spheres for debug views. A dot is placed every kDotSpacing from the
 * start, and only the first kLongestLine of a line is dotted. A box outline joins each corner to
 * the next and the last back to the first.
 */
#include "aimain/vessels/helm/DebugLines.h"

#include "coreframework/DebugRenderer.h"

using OrloMathLib::Vec3;

namespace DebugLines {

namespace {

constexpr float kDotSpacing = 2.0f;
constexpr float kDotRadius = 0.5f;
/// Longer lines are cut short; a debug display has no use for more dots.
constexpr float kLongestLine = 1000.0f;

}  // namespace

void DrawDottedLine(CoreFramework::DebugRenderer* renderer, const Vec3& from, const Vec3& to,
                    const OrloMathLib::Vec4& colour) {
    const Vec3 along = to - from;
    const float length = along.Length();
    // A zero-length line returns here, before the division by length below.
    if (renderer == nullptr || length <= 0.0f) {
        return;
    }
    // The end point itself is never dotted: length 5 gives dots at 0, 2 and 4, and length 4 gives
    // only 0 and 2.
    for (float s = 0.0f; s < length && s < kLongestLine; s += kDotSpacing) {
        renderer->DrawSphere(from + along * (s / length), kDotRadius, colour);
    }
}

void DrawOutline(CoreFramework::DebugRenderer* renderer, const VesselGeometry::BoxCorners& box,
                 const OrloMathLib::Vec4& colour) {
    for (std::size_t i = 0; i < box.size(); ++i) {
        // The modulo closes the outline from the last corner back to the first.
        DrawDottedLine(renderer, box[i], box[(i + 1) % box.size()], colour);
    }
}

}  // namespace DebugLines
