/*
 * Flat geometry on the x-z plane for the helm. Heights are dropped and results have y = 0.
 */
#include "aimain/vessels/helm/HelmGeometry.h"

#include <algorithm>
#include <cmath>

using OrloMathLib::Vec2;
using OrloMathLib::Vec3;

namespace HelmGeometry {

// acos gives [0, pi] and the side test adds the sign, so results lie in (-pi, pi]. A point dead
// astern has a side product of 0 and gives +pi.
float RelativeBearing(const Vec3& position, const Vec3& forward, const Vec3& side, const Vec3& point) {
    const Vec3 towards = Vec3(point.x - position.x, 0.0f, point.z - position.z).Normalized();
    const Vec3 ahead = Vec3(forward.x, 0.0f, forward.z).Normalized();
    // Rounding can push the cosine of a straight line just past 1.
    const float cosine = std::clamp(ahead.Dot(towards), -1.0f, 1.0f);
    const float angle = std::acos(cosine);
    return side.x * towards.x + side.z * towards.z < 0.0f ? -angle : angle;
}

Vec3 ClosestPointOnSegment(const Vec3& a, const Vec3& b, const Vec3& point) {
    const Vec2 start = a.XZ();
    const Vec2 along = b.XZ() - start;
    const float lengthSq = along.LengthSq();
    float t = 0.0f;
    if (lengthSq > 0.0f) {
        // The projection is clamped to the segment. For a = (0,0), b = (10,0) and point (15,3), t
        // = 1.5 is clamped to 1, giving (10,0). A zero-length segment returns a.
        t = std::clamp((point.XZ() - start).Dot(along) / lengthSq, 0.0f, 1.0f);
    }
    const Vec2 closest = start + along * t;
    return {closest.x, 0.0f, closest.y};
}

bool RayCrossesSegment(const Vec3& origin, const Vec3& direction, const Vec3& a, const Vec3& b,
                       Vec3& crossing, float& rayParameter) {
    const Vec2 ray = direction.XZ();
    const Vec2 edge = b.XZ() - a.XZ();
    const float denominator = ray.Cross(edge);
    if (std::fabs(denominator) < 1e-6f) {
        return false;
    }
    const Vec2 toStart = a.XZ() - origin.XZ();
    // This is Cramer's rule for origin + t*ray = a + u*edge. For origin (0,0), ray (1,0), a (5,-1)
    // and b (5,1), the denominator is 2, t = 5 and u = 0.5, so the hit is (5,0).
    const float t = toStart.Cross(edge) / denominator;
    const float u = toStart.Cross(ray) / denominator;
    if (t < 0.0f || u < 0.0f || u > 1.0f) {
        return false;
    }
    const Vec2 hit = origin.XZ() + ray * t;
    crossing = {hit.x, 0.0f, hit.y};
    rayParameter = t;
    return true;
}

}  // namespace HelmGeometry
