#pragma once
// Horizontal geometry shared by the helm's behaviours: relative bearings, gates and rays.

#include "OrloMathLib/OrloMathLib.h"

namespace HelmGeometry {

/// pi and 2 pi as the single-precision values the helm computes with.
inline constexpr float kPi = 3.1415927f;
inline constexpr float kTwoPi = 6.2831855f;
/// Widths and slopes below this count as zero.
inline constexpr float kTolerance = 1e-6f;

/// Angle between the forward direction and the horizontal direction from position to point (heights
/// taken as 0), negative when that direction points away from the side vector.
float RelativeBearing(const OrloMathLib::Vec3& position, const OrloMathLib::Vec3& forward,
                      const OrloMathLib::Vec3& side, const OrloMathLib::Vec3& point);

/// Point of the horizontal segment a-b closest to point (y = 0).
OrloMathLib::Vec3 ClosestPointOnSegment(const OrloMathLib::Vec3& a, const OrloMathLib::Vec3& b,
                                        const OrloMathLib::Vec3& point);

/// Whether the horizontal ray from origin along direction crosses the segment a-b (ray parameter >= 0,
/// segment parameter in [0, 1]; nearly parallel lines never cross). On a crossing, crossing holds the
/// point (y = 0) and rayParameter the distance along direction in its units.
bool RayCrossesSegment(const OrloMathLib::Vec3& origin, const OrloMathLib::Vec3& direction,
                       const OrloMathLib::Vec3& a, const OrloMathLib::Vec3& b, OrloMathLib::Vec3& crossing,
                       float& rayParameter);

}  // namespace HelmGeometry
