/*
 * Builds and tests four-corner vessel boxes in the x-z plane. LayOutBox and AxisAlignedBox produce
 * corners in winding order, and Shifted moves them. BoxesOverlap is a separating-axis test that
 * tries the edge normals of both boxes. BoxTouchesCircle checks each edge's distance to the
 * centre, then whether the centre lies inside. SmallestCornerDistance compares all sixteen corner
 * pairs.
 */
#include "aimain/vessels/VesselGeometry.h"

#include <algorithm>
#include <limits>

#include "OrloMathLib/HorizontalGeometry.h"

using HorizontalGeometry::DistanceToSegment;
using HorizontalGeometry::HorizontalDistance;
using OrloMathLib::Vec3;

namespace VesselGeometry {

namespace {

/// True when the projections of both boxes on the normal of one of a's edges are disjoint.
bool HasSeparatingEdge(const BoxCorners& a, const BoxCorners& b) {
    for (std::size_t i = 0; i < a.size(); ++i) {
        const Vec3& from = a[i];
        const Vec3& to = a[(i + 1) % a.size()];
        // The axis is the edge turned a quarter and is not normalised, which is harmless because
        // both boxes are projected on the same axis. Example: an edge from (0,0) to (2,0) gives
        // the axis (0,2).
        const float axisX = -(to.z - from.z);
        const float axisZ = to.x - from.x;
        float minA = std::numeric_limits<float>::max();
        float maxA = std::numeric_limits<float>::lowest();
        float minB = minA;
        float maxB = maxA;
        for (const Vec3& p : a) {
            const float projection = p.x * axisX + p.z * axisZ;
            minA = std::min(minA, projection);
            maxA = std::max(maxA, projection);
        }
        for (const Vec3& p : b) {
            const float projection = p.x * axisX + p.z * axisZ;
            minB = std::min(minB, projection);
            maxB = std::max(maxB, projection);
        }
        // Strict comparisons mean intervals that only touch are not separated, so touching boxes
        // count as overlapping.
        if (maxA < minB || maxB < minA) {
            return true;
        }
    }
    return false;
}

}  // namespace

BoxCorners LayOutBox(const Vec3& centre, const Vec3& heading, const Vec3& side, float ahead, float astern,
                     float halfWidth) {
    const Vec3 fore = heading * ahead;
    const Vec3 aft = heading * -astern;
    const Vec3 port = side * halfWidth;
    // The corners are listed fore-port, fore-starboard, aft-starboard, aft-port, a winding order
    // the edge loops rely on.
    return {centre + fore + port, centre + fore - port, centre + aft - port, centre + aft + port};
}

BoxCorners AxisAlignedBox(float minX, float minZ, float maxX, float maxZ) {
    return {Vec3{minX, 0.0f, minZ}, Vec3{maxX, 0.0f, minZ}, Vec3{maxX, 0.0f, maxZ}, Vec3{minX, 0.0f, maxZ}};
}

BoxCorners Shifted(const BoxCorners& box, const Vec3& offset) {
    BoxCorners moved = box;
    for (Vec3& corner : moved) {
        corner += offset;
    }
    return moved;
}

bool BoxesOverlap(const BoxCorners& a, const BoxCorners& b) {
    // Both boxes' edges are tried because a separating axis may be normal to an edge of either
    // box.
    return !HasSeparatingEdge(a, b) && !HasSeparatingEdge(b, a);
}

bool BoxTouchesCircle(const BoxCorners& box, const Vec3& centre, float radius) {
    bool inside = true;
    float firstSign = 0.0f;
    for (std::size_t i = 0; i < box.size(); ++i) {
        const Vec3& a = box[i];
        const Vec3& b = box[(i + 1) % box.size()];
        if (DistanceToSegment(centre, a, b) <= radius) {
            return true;
        }
        // The centre is inside when this cross product has the same sign for every edge.
        const float cross = (b.x - a.x) * (centre.z - a.z) - (b.z - a.z) * (centre.x - a.x);
        if (firstSign == 0.0f) {
            firstSign = cross;
        } else if (cross * firstSign < 0.0f) {
            inside = false;
        }
    }
    return inside;
}

float SmallestCornerDistance(const BoxCorners& a, const BoxCorners& b) {
    float smallest = std::numeric_limits<float>::max();
    for (const Vec3& p : a) {
        for (const Vec3& q : b) {
            // Corners are points of the boxes, so the result is never less than the true gap
            // between them.
            smallest = std::min(smallest, HorizontalDistance(p, q));
        }
    }
    return smallest;
}

}  // namespace VesselGeometry
