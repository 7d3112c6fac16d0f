/*
 * Builds four-corner hull outlines in the horizontal x-z plane, either from a mesh entity's
 * bounding box and transform or from a position, yaw and size. Overlaps is a separating-axis test
 * on the edge normals. Gap returns 0 for overlapping outlines and otherwise the smallest
 * corner-to-edge distance. Both loops rely on the corners being stored in order around the
 * outline.
 */
#include "HullBox.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Core/StaticMeshEntity.h"

namespace Seasim {
namespace {

double Dot(const HullBox::Point& a, const HullBox::Point& b) {
    return a[0] * b[0] + a[1] * b[1];
}

/// True when the projections of both outlines on the axis are apart (or only touch).
bool SeparatedOn(const HullBox::Point& axis, const std::array<HullBox::Point, 4>& a,
                 const std::array<HullBox::Point, 4>& b) {
    // The maxima start at the lowest double, so the first projection replaces both extremes.
    double minA = std::numeric_limits<double>::max(), maxA = -minA, minB = minA, maxB = -minA;
    for (const HullBox::Point& p : a) {
        minA = std::min(minA, Dot(p, axis));
        maxA = std::max(maxA, Dot(p, axis));
    }
    for (const HullBox::Point& p : b) {
        minB = std::min(minB, Dot(p, axis));
        maxB = std::max(maxB, Dot(p, axis));
    }
    // Because touching counts as separated, Overlaps is false for boxes that only touch, and Gap
    // then measures a distance near 0.
    return maxA <= minB || maxB <= minA;
}

double PointSegmentDistance(const HullBox::Point& p, const HullBox::Point& a, const HullBox::Point& b) {
    const HullBox::Point ab{b[0] - a[0], b[1] - a[1]};
    const HullBox::Point ap{p[0] - a[0], p[1] - a[1]};
    const double length2 = Dot(ab, ab);
    // t is the projection of p on the segment, clamped to its ends. A zero-length segment gives
    // the distance to a.
    const double t = length2 > 0.0 ? std::clamp(Dot(ap, ab) / length2, 0.0, 1.0) : 0.0;
    return std::hypot(ap[0] - t * ab[0], ap[1] - t * ab[1]);
}

}  // namespace

HullBox HullBox::Of(const Core::StaticMeshEntity& entity) {
    const Core::BoundingBox box = entity.GetBB(Core::MeshType::Default, true);
    const OrloMathLib::Vec3d position = entity.GetRealPos();
    // Transforming the local origin and the unit x and z points, then subtracting, gives the world
    // images of the local axes with the entity's rotation and scale applied.
    const OrloMathLib::Vec3 origin = entity.LocalPosToWorld({0.0f, 0.0f, 0.0f});
    const OrloMathLib::Vec3 across = entity.LocalPosToWorld({1.0f, 0.0f, 0.0f});
    const OrloMathLib::Vec3 along = entity.LocalPosToWorld({0.0f, 0.0f, 1.0f});
    const Point side{across.x - origin.x, across.z - origin.z};
    const Point facing{along.x - origin.x, along.z - origin.z};
    auto corner = [&](float x, float z) -> Point {
        return {position.x + side[0] * x + facing[0] * z, position.z + side[1] * x + facing[1] * z};
    };
    // The order min-min, max-min, max-max, min-max goes once around the rectangle, so consecutive
    // corners form its edges.
    return HullBox({corner(box.min.x, box.min.z), corner(box.max.x, box.min.z), corner(box.max.x, box.max.z),
                    corner(box.min.x, box.max.z)});
}

HullBox HullBox::At(double x, double z, double yaw, double length, double width) {
    // Half-length along the yaw direction (-sin, cos) and half-width perpendicular to it. With yaw
    // 0, facing is (0, length/2) and side is (width/2, 0), so the hull lies along +z.
    const Point facing{-std::sin(yaw) * length / 2, std::cos(yaw) * length / 2};
    const Point side{std::cos(yaw) * width / 2, std::sin(yaw) * width / 2};
    auto corner = [&](double across, double along) -> Point {
        return {x + side[0] * across + facing[0] * along, z + side[1] * across + facing[1] * along};
    };
    return HullBox({corner(-1, -1), corner(1, -1), corner(1, 1), corner(-1, 1)});
}

bool HullBox::Overlaps(const HullBox& other) const {
    for (const HullBox* box : {this, &other}) {
        // Opposite edges are parallel, so edges 0–1 and 1–2 give every axis of a box, and four
        // axes in all are tested.
        for (std::size_t i = 0; i < 2; ++i) {
            const Point& a = box->_corners[i];
            const Point& b = box->_corners[i + 1];
            const Point normal{-(b[1] - a[1]), b[0] - a[0]};
            if (SeparatedOn(normal, _corners, other._corners)) {
                return false;
            }
        }
    }
    return true;
}

double HullBox::Gap(const HullBox& other) const {
    if (Overlaps(other)) {
        return 0.0;
    }
    double gap = std::numeric_limits<double>::max();
    // For outlines that do not overlap, the closest approach lies between a corner of one and an
    // edge of the other, so every corner is checked against every edge, both ways.
    for (std::size_t i = 0; i < 4; ++i) {
        for (std::size_t j = 0; j < 4; ++j) {
            gap = std::min(gap,
                           PointSegmentDistance(_corners[i], other._corners[j], other._corners[(j + 1) % 4]));
            gap = std::min(gap, PointSegmentDistance(other._corners[i], _corners[j], _corners[(j + 1) % 4]));
        }
    }
    return gap;
}

}  // namespace Seasim
