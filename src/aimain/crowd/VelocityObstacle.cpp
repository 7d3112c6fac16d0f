#include "aimain/crowd/VelocityObstacle.h"

#include "aimain/crowd/CrowdGeometry.h"

#include <algorithm>
#include <cmath>

using OrloMathLib::Vec3;

namespace {

float Cross2(const Vec3& a, const Vec3& b) {
    return a.x * b.z - a.z * b.x;
}

/// Strictly on the same side of a line (both cross products beyond the tolerance with one sign), or
/// either of them within the tolerance when tolerant.
bool SameSide(float a, float b, float tolerance, bool tolerant) {
    if (tolerant && (std::fabs(a) <= tolerance || std::fabs(b) <= tolerance)) {
        return true;
    }
    return (a > tolerance && b > tolerance) || (a < -tolerance && b < -tolerance);
}

}  // namespace

bool VelocityObstacle::Build(const Vec3& apex, const Vec3& offset, float combinedRadius, float sideLength,
                             VelocityObstacle& out) {
    const Vec3 flat(offset.x, 0.0f, offset.z);
    const float distance = flat.Length();
    if (distance < 1e-6f) {
        return false;
    }
    const Vec3 unit = flat / distance;
    out.apex = Vec3(apex.x, 0.0f, apex.z);
    out.toward = unit;
    if (distance > combinedRadius) {
        out.halfPlane = false;
        const float half = std::asin(std::min(combinedRadius / distance, 1.0f));
        const float c = std::cos(half);
        const float s = std::sin(half);
        const Vec3 left(unit.x * c - unit.z * s, 0.0f, unit.x * s + unit.z * c);
        const Vec3 right(unit.x * c + unit.z * s, 0.0f, -unit.x * s + unit.z * c);
        out.side1 = out.apex + left * sideLength;
        out.side2 = out.apex + right * sideLength;
        return true;
    }
    // Already overlapping: every velocity toward the obstacle is forbidden.
    out.halfPlane = true;
    out.apex += unit * (0.0001f / distance);
    const Vec3 across(-unit.z, 0.0f, unit.x);
    out.side1 = out.apex + across * 10.0f;
    out.side2 = out.apex - across * 10.0f;
    return true;
}

bool VelocityObstacle::Contains(const Vec3& velocity, bool tolerant) const {
    const float tolerance = tolerant ? kTolerantTolerance : kStrictTolerance;
    const Vec3 p(velocity.x - apex.x, 0.0f, velocity.z - apex.z);
    if (halfPlane) {
        // Both sides lie on one line, so the cone test cannot decide: the half toward the obstacle is in.
        const float along = p.x * toward.x + p.z * toward.z;
        return tolerant ? along >= -tolerance : along > tolerance;
    }
    const Vec3 s1 = side1 - apex;
    const Vec3 s2 = side2 - apex;
    return SameSide(Cross2(s1, p), Cross2(s1, s2), tolerance, tolerant) &&
           SameSide(Cross2(s2, p), Cross2(s2, s1), tolerance, tolerant);
}

Vec3 VelocityObstacle::ClosestPointOnSides(const Vec3& velocity) const {
    const Vec3 a = CrowdGeometry::ClosestOnSegment(apex, side1, velocity);
    const Vec3 b = CrowdGeometry::ClosestOnSegment(apex, side2, velocity);
    const Vec3 flat(velocity.x, 0.0f, velocity.z);
    return (a - flat).LengthSq() <= (b - flat).LengthSq() ? a : b;
}
