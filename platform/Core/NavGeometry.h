#pragma once
// Small geometric helpers of the navigation mesh, in the water plane (x, z) and in 3D.

#include <algorithm>
#include <cmath>

#include "OrloMathLib/HorizontalGeometry.h"
#include "OrloMathLib/OrloMathLib.h"

namespace Core {

/// Stateless geometry used by the navigation mesh and its searches.
class NavGeometry {
public:
    using Vec3 = OrloMathLib::Vec3;

    /// z of the cross product of (b − a) and (c − a) seen from above, in the (x, z) plane.
    static float CrossXZ(const Vec3& a, const Vec3& b, const Vec3& c) {
        return (b.x - a.x) * (c.z - a.z) - (b.z - a.z) * (c.x - a.x);
    }

    static float DistanceXZ(const Vec3& a, const Vec3& b) {
        return HorizontalGeometry::HorizontalDistance(a, b);
    }

    static float Distance(const Vec3& a, const Vec3& b) { return (b - a).Length(); }

    /// One side's share of a polygon's area-weighted normal (Newell's method): summed over the sides a → b
    /// it gives a normal twice the area long, on the side from which the corners run counter-clockwise.
    static Vec3 NormalShare(const Vec3& a, const Vec3& b) {
        return {(a.y - b.y) * (a.z + b.z), (a.z - b.z) * (a.x + b.x), (a.x - b.x) * (a.y + b.y)};
    }

    /// Parameter in [0, 1] of the point of segment a–b closest to p (3D).
    static float ClosestParameter(const Vec3& p, const Vec3& a, const Vec3& b) {
        const Vec3 ab = b - a;
        const float lengthSq = ab.LengthSq();
        if (lengthSq <= 0.0f) {
            return 0.0f;
        }
        return std::clamp((p - a).Dot(ab) / lengthSq, 0.0f, 1.0f);
    }

    /// Point of segment a–b closest to p (3D).
    static Vec3 ClosestPointOnSegment(const Vec3& p, const Vec3& a, const Vec3& b) {
        return a + (b - a) * ClosestParameter(p, a, b);
    }

    /// Point of segment a–b closest to p measured in the water plane; its height follows the segment.
    static Vec3 ClosestPointOnSegmentXZ(const Vec3& p, const Vec3& a, const Vec3& b) {
        return HorizontalGeometry::ClosestPointOnSegment(p, a, b);
    }

    /// Crossing of segments a0–a1 and b0–b1 seen from above. On success s and t are the parameters on
    /// each segment; parallel segments never cross.
    static bool SegmentsCrossXZ(const Vec3& a0, const Vec3& a1, const Vec3& b0, const Vec3& b1, float& s,
                                float& t) {
        const float rx = a1.x - a0.x;
        const float rz = a1.z - a0.z;
        const float qx = b1.x - b0.x;
        const float qz = b1.z - b0.z;
        const float denominator = rx * qz - rz * qx;
        if (std::fabs(denominator) < 1e-12f) {
            return false;
        }
        const float wx = b0.x - a0.x;
        const float wz = b0.z - a0.z;
        s = (wx * qz - wz * qx) / denominator;
        t = (wx * rz - wz * rx) / denominator;
        constexpr float kSlack = 1e-6f;
        return s >= -kSlack && s <= 1.0f + kSlack && t >= -kSlack && t <= 1.0f + kSlack;
    }

    /// The point of segment a–b where the shortest way from `from` to `to` that touches it (seen from above)
    /// does; its height follows the segment. Exact, and without a square root (the corridor search asks
    /// this for every step): on either side of the segment's line the straight line's crossing of that
    /// line, else the crossing of the line to `to`'s mirror image; along the line the length grows steadily
    /// away from there, so it is held to the segment.
    static Vec3 ShortestWayCrossing(const Vec3& a, const Vec3& b, const Vec3& from, const Vec3& to) {
        const float qx = b.x - a.x;
        const float qz = b.z - a.z;
        const float lengthSq = qx * qx + qz * qz;
        if (lengthSq <= 0.0f) {
            return a;
        }
        const float fromSide = qx * (from.z - a.z) - qz * (from.x - a.x);
        float toSide = qx * (to.z - a.z) - qz * (to.x - a.x);
        float toX = to.x;
        float toZ = to.z;
        if ((fromSide < 0.0f) == (toSide < 0.0f)) {
            toX += 2.0f * toSide / lengthSq * qz;
            toZ -= 2.0f * toSide / lengthSq * qx;
            toSide = -toSide;
        }
        const float denominator = fromSide - toSide;
        if (denominator == 0.0f) {
            return (a + b) * 0.5f;  // both ends on the line
        }
        const float t = fromSide / denominator;
        const float x = from.x + (toX - from.x) * t;
        const float z = from.z + (toZ - from.z) * t;
        return a + (b - a) * std::clamp(((x - a.x) * qx + (z - a.z) * qz) / lengthSq, 0.0f, 1.0f);
    }
};

}  // namespace Core
