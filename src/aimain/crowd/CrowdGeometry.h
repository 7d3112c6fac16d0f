#pragma once
// Small geometry seen from above that the crowd's sensors and velocity obstacles share.

#include <algorithm>
#include <cmath>

#include "Core/NavEdge.h"
#include "Core/NavMesh.h"
#include "OrloMathLib/OrloMathLib.h"

namespace CrowdGeometry {

/// Whether segments a0–a1 and b0–b1 cross seen from above; `t` is the parameter along a0–a1.
inline bool SegmentCrossing(const OrloMathLib::Vec3& a0, const OrloMathLib::Vec3& a1,
                            const OrloMathLib::Vec3& b0, const OrloMathLib::Vec3& b1, float& t) {
    const OrloMathLib::Vec2 r = (a1 - a0).XZ();
    const OrloMathLib::Vec2 s = (b1 - b0).XZ();
    const float denominator = r.Cross(s);
    if (std::fabs(denominator) < 1e-12f) {
        return false;
    }
    const OrloMathLib::Vec2 w = (b0 - a0).XZ();
    t = w.Cross(s) / denominator;
    const float u = w.Cross(r) / denominator;
    return t >= 0.0f && t <= 1.0f && u >= 0.0f && u <= 1.0f;
}

/// The point of segment a–b closest to p seen from above (heights follow the segment).
inline OrloMathLib::Vec3 ClosestOnSegment(const OrloMathLib::Vec3& a, const OrloMathLib::Vec3& b,
                                          const OrloMathLib::Vec3& p) {
    const OrloMathLib::Vec3 ab = b - a;
    const float lengthSq = ab.HorizontalLengthSq();
    const float t =
        lengthSq > 0.0f ? std::clamp(((p.x - a.x) * ab.x + (p.z - a.z) * ab.z) / lengthSq, 0.0f, 1.0f) : 0.0f;
    return a + ab * t;
}

/// Whether some point of the edge lies within `reach` of p (a box test first: most edges are far).
inline bool EdgeWithin(const OrloMathLib::Vec3& p, const Core::NavEdge& edge, float reach) {
    const OrloMathLib::Vec3& a = edge.GetStart();
    const OrloMathLib::Vec3& b = edge.GetEnd();
    if (p.x < std::min(a.x, b.x) - reach || p.x > std::max(a.x, b.x) + reach ||
        p.z < std::min(a.z, b.z) - reach || p.z > std::max(a.z, b.z) + reach) {
        return false;
    }
    return (Core::NavMesh::GetClosestPoint(p, edge) - p).HorizontalLengthSq() <= reach * reach;
}

}  // namespace CrowdGeometry
