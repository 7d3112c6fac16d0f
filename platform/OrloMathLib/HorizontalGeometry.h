#pragma once
// Geometry in the water plane (x, z) shared by the host and every agent kind: pi, angle wrapping,
// headings and bearings, distances, segments and rays.

#include <algorithm>
#include <cmath>
#include <numbers>

#include "OrloMathLib/OrloMathLib.h"

/// One set of horizontal helpers, so that the navigation mesh, the vessels, the crowd and the animals
/// measure alike. Angles are radians; a heading (cos yaw, 0, sin yaw) turns towards its side vector
/// (−heading.z, 0, heading.x), which points to port, as the yaw grows.
namespace HorizontalGeometry {

inline constexpr float kPi = std::numbers::pi_v<float>;
inline constexpr float kTwoPi = 2.0f * kPi;
inline constexpr float kHalfPi = 0.5f * kPi;

/// Brings any angle into one turn around zero by the remainder of a turn.
inline float WrapAngle(float angle) {
    if (angle > 0.0f) {
        return std::fmod(angle + kPi, kTwoPi) - kPi;
    }
    return std::fmod(angle - kPi, kTwoPi) + kPi;
}

/// Brings an angle less than a turn outside [−π, π] (the difference of two wrapped angles) into it by
/// adding or taking away one turn; ±π stay as they are. Cheaper than WrapAngle and rounds differently.
inline float WrapByOneTurn(float angle) {
    if (angle < -kPi) {
        return angle + kTwoPi;
    }
    if (angle > kPi) {
        return angle - kTwoPi;
    }
    return angle;
}

/// The point on the water: its height set to 0.
inline OrloMathLib::Vec3 Flat(const OrloMathLib::Vec3& point) {
    return {point.x, 0.0f, point.z};
}

/// Horizontal (x, z) distance between two points.
inline float HorizontalDistance(const OrloMathLib::Vec3& a, const OrloMathLib::Vec3& b) {
    return (a - b).HorizontalLength();
}

/// Unit heading of a yaw: (cos yaw, 0, sin yaw).
inline OrloMathLib::Vec3 HeadingOfYaw(float yaw) {
    return {std::cos(yaw), 0.0f, std::sin(yaw)};
}

/// Side vector of a heading, a quarter turn towards port: (−heading.z, 0, heading.x).
inline OrloMathLib::Vec3 SideOf(const OrloMathLib::Vec3& heading) {
    return {-heading.z, 0.0f, heading.x};
}

/// Angle between the heading and a unit direction, negative when the direction points away from the
/// side vector (to starboard).
inline float SignedAngle(const OrloMathLib::Vec3& heading, const OrloMathLib::Vec3& side,
                         const OrloMathLib::Vec3& unitDirection) {
    // Rounding can push the dot product just past one; acos would give NaN there.
    const float cosine = std::clamp(heading.Dot(unitDirection), -1.0f, 1.0f);
    const float angle = std::acos(cosine);
    return side.Dot(unitDirection) < 0.0f ? -angle : angle;
}

/// Angle between the forward direction and the horizontal direction from position to point (heights
/// taken as 0), negative when that direction points away from the side vector.
inline float RelativeBearing(const OrloMathLib::Vec3& position, const OrloMathLib::Vec3& forward,
                             const OrloMathLib::Vec3& side, const OrloMathLib::Vec3& point) {
    const OrloMathLib::Vec3 towards =
        OrloMathLib::Vec3(point.x - position.x, 0.0f, point.z - position.z).Normalized();
    const OrloMathLib::Vec3 ahead = OrloMathLib::Vec3(forward.x, 0.0f, forward.z).Normalized();
    const float cosine = std::clamp(ahead.Dot(towards), -1.0f, 1.0f);
    const float angle = std::acos(cosine);
    return side.x * towards.x + side.z * towards.z < 0.0f ? -angle : angle;
}

/// Parameter in [0, 1] of the point of segment a–b closest to p, measured in the water plane.
inline float ClosestParameter(const OrloMathLib::Vec3& p, const OrloMathLib::Vec3& a,
                              const OrloMathLib::Vec3& b) {
    const float dx = b.x - a.x;
    const float dz = b.z - a.z;
    const float lengthSq = dx * dx + dz * dz;
    if (lengthSq > 0.0f) {
        return std::clamp(((p.x - a.x) * dx + (p.z - a.z) * dz) / lengthSq, 0.0f, 1.0f);
    }
    return 0.0f;
}

/// Point of segment a–b closest to p measured in the water plane; its height follows the segment.
inline OrloMathLib::Vec3 ClosestPointOnSegment(const OrloMathLib::Vec3& p, const OrloMathLib::Vec3& a,
                                               const OrloMathLib::Vec3& b) {
    return a + (b - a) * ClosestParameter(p, a, b);
}

/// Horizontal distance from p to the segment a–b.
inline float DistanceToSegment(const OrloMathLib::Vec3& p, const OrloMathLib::Vec3& a,
                               const OrloMathLib::Vec3& b) {
    const float t = ClosestParameter(p, a, b);
    const float x = (p.x - a.x) - (b.x - a.x) * t;
    const float z = (p.z - a.z) - (b.z - a.z) * t;
    return std::sqrt(x * x + z * z);
}

/// Whether the horizontal ray from origin along direction crosses the segment a–b (ray parameter >= 0,
/// segment parameter in [0, 1]; nearly parallel lines never cross). On a crossing, crossing holds the
/// point (y = 0) and rayParameter the distance along direction in its units.
inline bool RayCrossesSegment(const OrloMathLib::Vec3& origin, const OrloMathLib::Vec3& direction,
                              const OrloMathLib::Vec3& a, const OrloMathLib::Vec3& b,
                              OrloMathLib::Vec3& crossing, float& rayParameter) {
    const OrloMathLib::Vec2 ray = direction.XZ();
    const OrloMathLib::Vec2 edge = b.XZ() - a.XZ();
    const float denominator = ray.Cross(edge);
    if (std::fabs(denominator) < 1e-6f) {
        return false;
    }
    const OrloMathLib::Vec2 toStart = a.XZ() - origin.XZ();
    const float t = toStart.Cross(edge) / denominator;
    const float u = toStart.Cross(ray) / denominator;
    if (t < 0.0f || u < 0.0f || u > 1.0f) {
        return false;
    }
    const OrloMathLib::Vec2 hit = origin.XZ() + ray * t;
    crossing = {hit.x, 0.0f, hit.y};
    rayParameter = t;
    return true;
}

}  // namespace HorizontalGeometry
