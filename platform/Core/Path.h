#pragma once
// A path request on the navigation mesh and its result: the nodes on the crossing edges.

#include <cstdint>
#include <memory>
#include <vector>

#include "Core/NavEdge.h"
#include "CustomEnums/PathFindState.h"
#include "OrloMathLib/OrloMathLib.h"

namespace Core {

class NavPolygon;
struct PathCorridor;
struct PathSearchState;

/// One agent's path request (start, destination, agent size, time budget) and the result of the last
/// search: path nodes, copies of the crossing edges with the point to steer for. A search that runs out
/// of time keeps its state here and goes on at the next call with the same path.
class Path {
public:
    using Vec3 = OrloMathLib::Vec3;

    Path();
    ~Path();
    Path(const Path&) = delete;
    Path& operator=(const Path&) = delete;

    /// New request. Polygons may be null (the mesh locates the points); width ≤ 0 means a point
    /// agent, depth is minus the draught (0: no limit), timeBudget is in milliseconds (≤ 0: unlimited).
    /// Drops the previous result and any search in progress.
    void SetParameters(const Vec3& start, const Vec3& destination, NavPolygon* startPolygon,
                       NavPolygon* destinationPolygon, float width, float height, float depth,
                       float timeBudget);
    /// Drops the nodes, the node cursor and any search in progress; the parameters stay.
    void Reset();

    /// Walking the nodes: `GetNextNavNode` hands out the node the agent heads for now (the same node on
    /// every call until it is passed); `HasNext` passes that node and tells whether another follows,
    /// which the next `GetNextNavNode` then hands out. False and null when the nodes are used up.
    bool GetNextNavNode(NavEdge*& node);
    bool HasNext();
    /// Copies of all nodes of the last result, in order.
    std::vector<NavEdge> GetPathNodesCopy() const { return _nodes; }

    const std::vector<NavEdge>& GetNodes() const { return _nodes; }
    /// Index of the node `GetNextNavNode` hands out.
    std::size_t GetCursor() const { return _cursor; }
    /// Polygons the last polygon search passes, start to destination (empty after a corridor search).
    const std::vector<NavPolygon*>& GetPolygons() const { return _polygons; }
    /// Length of start → node points → destination.
    float GetLength() const;

    CustomEnums::PathFindState GetState() const { return _state; }
    bool IsInProgress() const { return _state == CustomEnums::PathFindState::InProgress; }
    /// Nodes expanded by the last search over all its calls (regions' portals and polygons).
    int GetExpandedNodes() const { return _expandedNodes; }
    /// Set by `NavMesh::EnhancePath`.
    bool IsEnhanced() const { return _enhanced; }

    const Vec3& GetStart() const { return _start; }
    const Vec3& GetDestination() const { return _destination; }
    NavPolygon* GetStartPolygon() const { return _startPolygon; }
    NavPolygon* GetDestinationPolygon() const { return _destinationPolygon; }
    float GetWidth() const { return _width; }
    float GetHeight() const { return _height; }
    float GetDepth() const { return _depth; }
    float GetTimeBudget() const { return _timeBudget; }

private:
    friend class NavMesh;
    friend class PathSearch;

    Vec3 _start;
    Vec3 _destination;
    NavPolygon* _startPolygon = nullptr;
    NavPolygon* _destinationPolygon = nullptr;
    float _width = 0.0f;
    float _height = -1.0f;
    float _depth = 0.0f;
    float _timeBudget = -1.0f;

    std::vector<NavEdge> _nodes;
    std::vector<NavPolygon*> _polygons;
    std::size_t _cursor = 0;
    bool _enhanced = false;
    CustomEnums::PathFindState _state = CustomEnums::PathFindState::Clear;
    int _expandedNodes = 0;
    /// The search's scratch, only while the search is in progress (else it is the mesh's).
    std::unique_ptr<PathSearchState> _search;
    /// The last corridor's polygon chain, for the searches inside its regions that follow.
    std::unique_ptr<PathCorridor> _corridor;
};

}  // namespace Core
