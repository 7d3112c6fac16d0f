#pragma once
// Horizontal geometry of vessels: angle wrapping, oriented boxes, bearings and box tests.

#include <array>

#include "OrloMathLib/OrloMathLib.h"

namespace VesselGeometry {

inline constexpr float kPi = 3.14159265358979f;
inline constexpr float kTwoPi = 6.28318530717959f;
inline constexpr float kHalfPi = 1.57079632679490f;

/// Four corners in the horizontal plane, in winding order (fore-port, fore-starboard,
/// aft-starboard, aft-port for a vessel box).
using BoxCorners = std::array<OrloMathLib::Vec3, 4>;

/// Brings an angle into (-pi, pi] the way vessels do throughout.
float WrapAngle(float angle);

/// Unit heading of a vessel yaw: (cos yaw, 0, sin yaw).
OrloMathLib::Vec3 HeadingOfYaw(float yaw);
/// Side vector of a heading, a quarter turn towards port: (-heading.z, 0, heading.x).
OrloMathLib::Vec3 SideOf(const OrloMathLib::Vec3& heading);

/// Angle between the heading and a unit direction, negative when the direction points away
/// from the side vector (to starboard).
float SignedAngle(const OrloMathLib::Vec3& heading, const OrloMathLib::Vec3& side,
                  const OrloMathLib::Vec3& unitDirection);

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

/// Smallest horizontal distance between a corner of one box and a corner of the other.
float SmallestCornerDistance(const BoxCorners& a, const BoxCorners& b);

/// Horizontal (x, z) distance between two points.
float HorizontalDistance(const OrloMathLib::Vec3& a, const OrloMathLib::Vec3& b);

}  // namespace VesselGeometry
