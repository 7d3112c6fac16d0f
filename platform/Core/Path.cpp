/*
 * Stores one agent's path request and walks its result. SetParameters records the request and
 * drops the earlier result; the search fills the nodes. GetNextNavNode and HasNext then step
 * through them with a shared cursor, and GetLength sums the legs.
 */
#include "Core/Path.h"

#include "Core/NavGeometry.h"
#include "Core/PathSearch.h"

namespace Core {

Path::Path() = default;
Path::~Path() = default;

void Path::SetParameters(const Vec3& start, const Vec3& destination, NavPolygon* startPolygon,
                         NavPolygon* destinationPolygon, float width, float height, float depth,
                         float timeBudget) {
    // Reset comes first, so nodes or a paused search that belong to the old parameters cannot
    // survive into the new request.
    Reset();
    _start = start;
    _destination = destination;
    _startPolygon = startPolygon;
    _destinationPolygon = destinationPolygon;
    _width = width;
    _height = height;
    _depth = depth;
    _timeBudget = timeBudget;
}

void Path::Reset() {
    _nodes.clear();
    _polygons.clear();
    _cursor = 0;
    _enhanced = false;
    _expandedNodes = 0;
    _state = CustomEnums::PathFindState::Clear;
    // A search dropped while in progress frees its scratch; the mesh lends another to the next search.
    _search.reset();
}

bool Path::GetNextNavNode(NavEdge*& node) {
    // Once the cursor has passed the last node, and on an empty path, `node` is set to null so
    // callers never keep a stale pointer.
    if (_cursor >= _nodes.size()) {
        node = nullptr;
        return false;
    }
    node = &_nodes[_cursor];
    return true;
}

bool Path::HasNext() {
    // The cursor stops at the node count, so further calls after the end keep returning false
    // without moving it.
    if (_cursor < _nodes.size()) {
        ++_cursor;
    }
    return _cursor < _nodes.size();
}

float Path::GetLength() const {
    float length = 0.0f;
    Vec3 previous = _start;
    for (const NavEdge& node : _nodes) {
        length += NavGeometry::Distance(previous, node.GetPoint());
        previous = node.GetPoint();
    }
    // With no nodes the length is the straight distance from start to destination.
    return length + NavGeometry::Distance(previous, _destination);
}

}  // namespace Core
