#pragma once
// A side of the navigation mesh between two polygons (or on its outline), also used as a path node.

#include "OrloMathLib/OrloMathLib.h"

namespace Core {

class NavPolygon;
class NavRegion;

/// One side of the navigation mesh. Inner edges join two polygons, boundary edges belong to one.
/// Paths hand out copies of crossing edges as their nodes: such a node carries the point to steer
/// for on the edge, the polygon it leads into (`SetPolygon`) and the search scores of that step.
class NavEdge {
public:
    using Vec3 = OrloMathLib::Vec3;

    NavEdge() = default;
    /// A free-standing node between two points (both may be the same, for a goal node).
    NavEdge(const Vec3& start, const Vec3& end);

    const Vec3& GetVertex(int end) const { return _vertices[end == 0 ? 0 : 1]; }
    const Vec3& GetStart() const { return _vertices[0]; }
    const Vec3& GetEnd() const { return _vertices[1]; }
    /// Mesh vertex index of an end; −1 for free-standing nodes.
    int GetVertexIndex(int end) const { return _vertexIndices[end == 0 ? 0 : 1]; }
    float GetLength() const { return _length; }
    Vec3 GetMidpoint() const { return (_vertices[0] + _vertices[1]) * 0.5f; }
    /// Index in the mesh's edge list; −1 for free-standing nodes.
    int GetIndex() const { return _index; }

    /// Widest agent that may cross: twice the largest distance from a point of the edge to the mesh's
    /// outline, limited by the clearance of its polygons (outline edges: their length).
    float GetWidth() const { return _width; }

    /// Polygon on side 0 or 1 (side 1 is null on the outline).
    NavPolygon* GetPolygon(int side) const { return _sides[side == 0 ? 0 : 1]; }
    /// The polygon on the other side from `polygon`; null on the outline or when `polygon` is not a side.
    NavPolygon* GetOtherPolygon(const NavPolygon* polygon) const;
    /// Region of the polygon on the other side from `region`; null when no side lies outside it.
    NavRegion* GetOtherNavRegion(const NavRegion* region) const;
    bool IsBoundary() const { return _sides[1] == nullptr; }
    /// True for an inner edge whose polygons lie in different regions.
    bool IsEntrance() const;

    /// Binds a path node to the polygon it leads into.
    void SetPolygon(NavPolygon* polygon) { _polygon = polygon; }
    /// The polygon bound by `SetPolygon` (the mesh binds crossing nodes to the polygon entered).
    NavPolygon* GetPolygon() const { return _polygon; }

    /// The point to steer for on this edge (the midpoint unless a search placed it).
    const Vec3& GetPoint() const { return _point; }
    void SetPoint(const Vec3& point) { _point = point; }

    /// Search scores of a path node: length of the path up to the node, and the straight estimate
    /// from the node to the destination.
    float GetCostFromStart() const { return _costFromStart; }
    float GetEstimatedCostToGoal() const { return _estimatedCostToGoal; }
    void SetScores(float costFromStart, float estimatedCostToGoal) {
        _costFromStart = costFromStart;
        _estimatedCostToGoal = estimatedCostToGoal;
    }

private:
    friend class NavMesh;

    Vec3 _vertices[2];
    int _vertexIndices[2] = {-1, -1};
    float _length = 0.0f;
    float _width = 0.0f;
    int _index = -1;
    NavPolygon* _sides[2] = {nullptr, nullptr};
    NavPolygon* _polygon = nullptr;
    Vec3 _point;
    float _costFromStart = 0.0f;
    float _estimatedCostToGoal = 0.0f;
};

}  // namespace Core
