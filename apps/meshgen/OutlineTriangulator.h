#pragma once
// Triangulates water or deck outlines (an outer ring with holes) with a constrained Delaunay mesher.

#include <vector>

#include "OrloMathLib/OrloMathLib.h"

namespace MeshGen {

/// A closed ring of points in the (x, z) plane, without repeating the first point.
using Ring = std::vector<OrloMathLib::Vec2>;

/// Triangles of an outline, in the (x, z) plane.
struct Triangulation {
    std::vector<OrloMathLib::Vec2> points;
    std::vector<int> triangles;  // three point indices each
    /// Per point: true when it lies on the outline or a hole.
    std::vector<bool> onOutline;
};

/// Fills the area inside `outer` and outside every hole with triangles no side of which is longer than
/// `maxEdge` (0: no limit). With `wellShaped` no angle falls below about 20° (points are added as needed);
/// without, the triangles join the outline's points directly where they can, so narrow water is spanned
/// shore to shore by long edges, as hand-made and voxel-built meshes have. Each hole needs a point inside it.
class OutlineTriangulator {
public:
    static Triangulation Triangulate(const Ring& outer, const std::vector<Ring>& holes,
                                     const std::vector<OrloMathLib::Vec2>& holeSeeds, float maxEdge,
                                     bool wellShaped = true);
};

}  // namespace MeshGen
