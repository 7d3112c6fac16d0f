#pragma once
// Oriented boxes of vessels in the water plane: layout, overlap and distance tests. Angles, headings and
// distances come from the shared horizontal toolbox (OrloMathLib/HorizontalGeometry.h).

#include <array>

#include "OrloMathLib/OrloMathLib.h"

namespace VesselGeometry {

/// Four corners in the horizontal plane, in winding order (fore-port, fore-starboard,
/// aft-starboard, aft-port for a vessel box).
using BoxCorners = std::array<OrloMathLib::Vec3, 4>;

/// Box around a centre, oriented by heading and side: extends ahead, astern and halfWidth to
/// either side. The corners keep the centre's height.
BoxCorners LayOutBox(const OrloMathLib::Vec3& centre, const OrloMathLib::Vec3& heading,
                     const OrloMathLib::Vec3& side, float ahead, float astern, float halfWidth);

/// An axis-aligned horizontal rectangle as four corners.
BoxCorners AxisAlignedBox(float minX, float minZ, float maxX, float maxZ);

/// Every corner moved by the offset.
BoxCorners Shifted(const BoxCorners& box, const OrloMathLib::Vec3& offset);

/// True when the two convex boxes overlap in the horizontal plane (touching counts).
bool BoxesOverlap(const BoxCorners& a, const BoxCorners& b);

/// True when the convex box and the horizontal circle overlap (touching counts).
bool BoxTouchesCircle(const BoxCorners& box, const OrloMathLib::Vec3& centre, float radius);

/// Smallest horizontal distance between a corner of one box and a corner of the other.
float SmallestCornerDistance(const BoxCorners& a, const BoxCorners& b);

}  // namespace VesselGeometry
