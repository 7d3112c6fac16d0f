#include "Core/NavPolygon.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "Core/EngineRandom.h"
#include "Core/NavEdge.h"
#include "Core/NavGeometry.h"
#include "Core/NavMesh.h"

namespace Core {
namespace {

float UnitRandom() {
    return static_cast<float>(EngineRandom::Next()) / static_cast<float>(EngineRandom::kMax);
}

}  // namespace

NavPolygon* NavPolygon::GetNeighbour(std::size_t side) const {
    return side < _edges.size() ? _edges[side]->GetOtherPolygon(this) : nullptr;
}

float NavPolygon::GetHeightAt(float x, float z) const {
    // Plane through the centre: n · (p − c) = 0, solved for y (normals always point up).
    if (_normal.y <= 0.0f) {
        return _centre.y;
    }
    return _centre.y - (_normal.x * (x - _centre.x) + _normal.z * (z - _centre.z)) / _normal.y;
}

bool NavPolygon::ContainsXZ(const Vec3& point, float tolerance) const {
    if (point.x < _minX - tolerance || point.x > _maxX + tolerance || point.z < _minZ - tolerance ||
        point.z > _maxZ + tolerance) {
        return false;
    }
    // Corners run clockwise in (x, z) (normal up), so inner points have a non-positive cross product.
    // Edges from the last corner round to the first (no division per edge: this runs for every
    // agent's polygon tracking, several times a frame).
    const std::size_t count = _vertices.size();
    for (std::size_t i = 0, previous = count - 1; i < count; previous = i++) {
        const Vec3& a = _vertices[previous];
        const Vec3& b = _vertices[i];
        const float cross = NavGeometry::CrossXZ(a, b, point);
        if (cross > 0.0f) {
            const float length = NavGeometry::DistanceXZ(a, b);
            if (cross > tolerance * length) {
                return false;
            }
        }
    }
    return true;
}

OrloMathLib::Vec3 NavPolygon::ClosestPointXZ(const Vec3& point) const {
    if (ContainsXZ(point, 0.0f)) {
        return {point.x, GetHeightAt(point.x, point.z), point.z};
    }
    Vec3 best = _centre;
    float bestDistance = FLT_MAX;
    const std::size_t count = _vertices.size();
    for (std::size_t i = 0; i < count; ++i) {
        const Vec3 candidate =
            NavGeometry::ClosestPointOnSegmentXZ(point, _vertices[i], _vertices[(i + 1) % count]);
        const float distance = NavGeometry::DistanceXZ(point, candidate);
        if (distance < bestDistance) {
            bestDistance = distance;
            best = candidate;
        }
    }
    return best;
}

OrloMathLib::Vec3 NavPolygon::GetRandomPoint() const {
    // Pick a fan triangle by area, then a uniform point inside it.
    const std::size_t count = _vertices.size();
    float total = 0.0f;
    for (std::size_t i = 1; i + 1 < count; ++i) {
        total += std::fabs(NavGeometry::CrossXZ(_vertices[0], _vertices[i], _vertices[i + 1]));
    }
    float pick = UnitRandom() * total;
    std::size_t triangle = 1;
    for (; triangle + 2 < count; ++triangle) {
        const float area =
            std::fabs(NavGeometry::CrossXZ(_vertices[0], _vertices[triangle], _vertices[triangle + 1]));
        if (pick <= area) {
            break;
        }
        pick -= area;
    }
    float u = UnitRandom();
    float v = UnitRandom();
    if (u + v > 1.0f) {
        u = 1.0f - u;
        v = 1.0f - v;
    }
    const Vec3& a = _vertices[0];
    return a + (_vertices[triangle] - a) * u + (_vertices[triangle + 1] - a) * v;
}

bool NavPolygon::Admits(float width, float depth) const {
    return NavMesh::LimitsAdmit(_clearance, _depth, width, depth);
}

float NavPolygon::GetSlopeAngle() const {
    constexpr double kDegreesPerRadian = 57.29577791868205;
    return static_cast<float>(std::acos(std::min(1.0, static_cast<double>(_normal.y))) * kDegreesPerRadian);
}

}  // namespace Core
