#pragma once
// A convex polygon of the navigation mesh: its corners, sides, neighbours, surface and limits.

#include <vector>

#include "OrloMathLib/OrloMathLib.h"

namespace Core {

class NavEdge;
class NavRegion;

/// One convex face of the navigation mesh. Its corners run so that the normal points up; side i joins
/// corner i and corner i + 1.
class NavPolygon {
public:
    using Vec3 = OrloMathLib::Vec3;

    int GetIndex() const { return _index; }
    const std::vector<Vec3>& GetVertices() const { return _vertices; }
    const std::vector<int>& GetVertexIndices() const { return _vertexIndices; }
    /// Sides in corner order.
    const std::vector<NavEdge*>& GetEdges() const { return _edges; }
    /// Polygons across the inner sides, in side order (outline sides skipped).
    const std::vector<NavPolygon*>& GetNeighbours() const { return _neighbours; }
    /// Polygon across side i, or null on the outline.
    NavPolygon* GetNeighbour(std::size_t side) const;

    /// Unit normal, pointing up.
    const Vec3& GetNormal() const { return _normal; }
    /// Angle between the surface and the horizontal, degrees (0 flat); a normal whose y rounds above 1
    /// counts as flat.
    float GetSlopeAngle() const;
    /// Mean of the corners.
    const Vec3& GetCentre() const { return _centre; }
    /// Area seen from above, m².
    float GetArea() const { return _area; }
    /// Widest agent the polygon lets through; negative means unlimited.
    float GetClearance() const { return _clearance; }
    /// Water depth in metres; negative means unlimited.
    float GetDepth() const { return _depth; }
    NavRegion* GetRegion() const { return _region; }

    /// Height of the polygon's plane at (x, z).
    float GetHeightAt(float x, float z) const;
    /// True when (x, z) lies inside or within `tolerance` of the polygon, seen from above.
    bool ContainsXZ(const Vec3& point, float tolerance) const;
    /// Point of the polygon closest to `point` seen from above, lifted onto the polygon's plane.
    Vec3 ClosestPointXZ(const Vec3& point) const;
    /// Uniformly drawn point of the polygon (engine random generator).
    Vec3 GetRandomPoint() const;

    /// True when an agent of this width and draught (depth ≤ 0 is minus the draught, 0 no limit) fits.
    bool Admits(float width, float depth) const;

private:
    friend class NavMesh;

    int _index = -1;
    std::vector<Vec3> _vertices;
    std::vector<int> _vertexIndices;
    std::vector<NavEdge*> _edges;
    std::vector<NavPolygon*> _neighbours;
    Vec3 _normal{0.0f, 1.0f, 0.0f};
    Vec3 _centre;
    float _area = 0.0f;
    float _clearance = -1.0f;
    float _depth = -1.0f;
    NavRegion* _region = nullptr;
    float _minX = 0.0f, _maxX = 0.0f, _minZ = 0.0f, _maxZ = 0.0f;
};

}  // namespace Core
