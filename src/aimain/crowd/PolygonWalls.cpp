/*
 * Precomputes, for each polygon of a crowd mesh, the boundary edges that a breadth-first walk can
 * reach while crossing only edges within the range of that polygon. The walls are stored flattened
 * to x/z in one contiguous array. Build lays the lists out back to back in polygon-index order and
 * records where each one starts in _start, so WallsNear can return a span without searching.
 * Polygons are recognised by pointer identity in the slot of their index, so Build must run again
 * when the mesh changes.
 */
#include "aimain/crowd/PolygonWalls.h"

#include <algorithm>

#include "Core/NavEdge.h"
#include "Core/NavMesh.h"
#include "Core/NavPolygon.h"
#include "aimain/crowd/CrowdGeometry.h"

using OrloMathLib::Vec3;

namespace {

// Height is ignored, so walls on sloped ground compare the same way as flat ones.
float DistanceSqXZ(const Vec3& a, const Vec3& b) {
    const float dx = a.x - b.x;
    const float dz = a.z - b.z;
    return dx * dx + dz * dz;
}

/// Squared distance seen from above between an edge and a convex polygon it does not cross (mesh edges
/// never cross polygons): the nearest pair has an end of the edge or a corner of the polygon in it.
float EdgeToPolygonSq(const Core::NavEdge& edge, const Core::NavPolygon& polygon) {
    const Vec3& a = edge.GetStart();
    const Vec3& b = edge.GetEnd();
    float best =
        std::min(DistanceSqXZ(a, polygon.ClosestPointXZ(a)), DistanceSqXZ(b, polygon.ClosestPointXZ(b)));
    // Each corner is tested against the edge to cover the case where the polygon's nearest point
    // is a vertex facing the middle of the edge rather than one of its ends.
    for (const Vec3& corner : polygon.GetVertices()) {
        best = std::min(best, DistanceSqXZ(corner, CrowdGeometry::ClosestOnSegment(a, b, corner)));
    }
    return best;
}

}  // namespace

void PolygonWalls::Build(const Core::NavMesh* mesh, float range) {
    _range = range;
    _polygons.clear();
    // _start begins with a single 0 and gains one entry per slot, so it ends with one more entry
    // than _polygons and slot i's walls end where slot i + 1's begin.
    _start.assign(1, 0);
    _walls.clear();
    if (mesh == nullptr) {
        return;
    }
    for (const Core::NavPolygon* polygon : mesh->GetPolygons()) {
        // A negative index is clamped to slot 0, and a later polygon with the same index
        // overwrites the earlier one.
        const std::size_t index = static_cast<std::size_t>(std::max(polygon->GetIndex(), 0));
        if (index >= _polygons.size()) {
            // Indices may be sparse: gap slots stay null and get an empty wall list.
            _polygons.resize(index + 1, nullptr);
        }
        _polygons[index] = polygon;
    }
    const float rangeSq = range * range;
    // Stamps instead of list look-ups: the walk of polygon i marks what it visited with i + 1.
    std::vector<std::uint32_t> visitedBy(_polygons.size(), 0);
    std::vector<const Core::NavPolygon*> queue;
    for (std::size_t i = 0; i < _polygons.size(); ++i) {
        const Core::NavPolygon* home = _polygons[i];
        const std::size_t first = _walls.size();
        if (home != nullptr) {
            // Each home i has its own stamp and 0 means unvisited, so visitedBy never needs
            // clearing between walks.
            const auto stamp = static_cast<std::uint32_t>(i + 1);
            queue.assign(1, home);
            visitedBy[i] = stamp;
            for (std::size_t next = 0; next < queue.size(); ++next) {
                const Core::NavPolygon* polygon = queue[next];
                for (Core::NavEdge* edge : polygon->GetEdges()) {
                    // An edge out of range neither adds a wall nor lets the walk through it, which
                    // keeps the walk local. For example, with range 4, an edge 4.5 from every
                    // point of home compares 20.25 > 16 and is skipped.
                    if (EdgeToPolygonSq(*edge, *home) > rangeSq) {
                        continue;
                    }
                    if (edge->IsBoundary()) {
                        // The duplicate scan covers only this home's slice, starting at first, so
                        // a wall near several polygons is stored once per polygon.
                        const bool listed =
                            std::any_of(_walls.begin() + static_cast<std::ptrdiff_t>(first), _walls.end(),
                                        [edge](const Wall& wall) { return wall.edge == edge; });
                        if (!listed) {
                            const Vec3& a = edge->GetStart();
                            const Vec3& b = edge->GetEnd();
                            _walls.push_back(Wall{a.x, a.z, b.x, b.z, edge});
                        }
                        continue;
                    }
                    const Core::NavPolygon* other = edge->GetOtherPolygon(polygon);
                    // A neighbour with a negative index has no stamp slot, so the walk never
                    // enters it.
                    if (other == nullptr || other->GetIndex() < 0) {
                        continue;
                    }
                    const auto otherIndex = static_cast<std::size_t>(other->GetIndex());
                    // The bounds check keeps neighbours whose index lies beyond the indexed set
                    // out of the walk.
                    if (otherIndex < visitedBy.size() && visitedBy[otherIndex] != stamp) {
                        visitedBy[otherIndex] = stamp;
                        queue.push_back(other);
                    }
                }
            }
        }
        // This is pushed for null slots too, so every index keeps a range, possibly an empty one.
        _start.push_back(static_cast<std::uint32_t>(_walls.size()));
    }
    // The final size is only known now, and the array is not appended to again until the next
    // Build.
    _walls.shrink_to_fit();
}

std::span<const PolygonWalls::Wall> PolygonWalls::WallsNear(const Core::NavPolygon* polygon) const {
    // Any polygon not stored in exactly its own index slot, whether from another mesh or
    // overwritten by a duplicate index, gets an empty span.
    if (polygon == nullptr || polygon->GetIndex() < 0) {
        return {};
    }
    const auto index = static_cast<std::size_t>(polygon->GetIndex());
    if (index >= _polygons.size() || _polygons[index] != polygon) {
        return {};
    }
    // _start has one more entry than _polygons, so index + 1 is in bounds here.
    return {_walls.data() + _start[index], _walls.data() + _start[index + 1]};
}
