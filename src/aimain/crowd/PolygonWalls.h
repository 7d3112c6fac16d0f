#pragma once
// The outline edges near each polygon of a crowd mesh, found once and shared by every NPC.

#include <cstdint>
#include <span>
#include <vector>

namespace Core {
class NavEdge;
class NavMesh;
class NavPolygon;
}  // namespace Core

/// For every polygon of a mesh, the boundary edges within a fixed range of any of its points that a
/// walk over neighbouring polygons (through edges within that range) reaches: a superset of what an
/// NPC standing anywhere in the polygon would find within the range. Each wall is kept with its ends
/// seen from above, contiguously, so the per-frame feeler and clearance tests read no edge records.
class PolygonWalls {
public:
    /// An outline edge seen from above.
    struct Wall {
        float x0;
        float z0;
        float x1;
        float z1;
        Core::NavEdge* edge;  // not owned
    };

    /// Covers the default wall look-ahead (3.5 m) plus the default minimum radius with room to spare.
    static constexpr float kDefaultRange = 4.0f;

    /// Finds the walls of every polygon of the mesh (none when it is null).
    void Build(const Core::NavMesh* mesh, float range = kDefaultRange);
    /// The walls near a polygon of the mesh (none for a polygon the lists do not know).
    std::span<const Wall> WallsNear(const Core::NavPolygon* polygon) const;
    /// Range the lists cover: a caller needing more must walk the mesh itself.
    float GetRange() const { return _range; }

private:
    float _range = 0.0f;
    std::vector<const Core::NavPolygon*> _polygons;  // by polygon index, to recognise the mesh's own
    std::vector<std::uint32_t> _start;               // a polygon's walls are _walls[_start[i], _start[i + 1])
    std::vector<Wall> _walls;
};
