#pragma once
// A region of the navigation mesh: a compact group of polygons and the edges that lead out of it.

#include <string>
#include <vector>

#include "OrloMathLib/OrloMathLib.h"

namespace Core {

class NavEdge;
class NavPolygon;

/// A connected run of entrance edges between the same two regions: one node of the region graph
/// that the corridor search walks.
struct NavPortal {
    int index = -1;
    int regions[2] = {-1, -1};
    std::vector<NavEdge*> edges;
    /// The run's two corners farthest apart: the corridor search measures its way across the portal on
    /// the chord between them.
    OrloMathLib::Vec3 ends[2];
};

/// A way between two portals of one region: which agents can make it, measured across the region.
struct NavPortalLink {
    int portal = -1;
    /// Widest agent that can make the way (negative: unlimited).
    float width = -1.0f;
    /// Deepest draught that can make the way (negative: unlimited).
    float depth = -1.0f;
    /// The corridor search's node for the far portal seen from the region it leads into
    /// (`NavPortalSide::Node`): kept here so a search step reads one record.
    int entered = -1;
    /// Whether an agent of this width and depth (minus the draught) can make the way.
    bool Admits(float agentWidth, float draught) const {
        return !(agentWidth > 0.0f && width >= 0.0f && width < agentWidth) &&
               !(draught < 0.0f && depth >= 0.0f && depth < -draught);
    }
};

/// A portal seen from one of its two regions (`side` indexes `NavPortal::regions`): the node of the corridor
/// search, numbered 2 × portal + side.
struct NavPortalSide {
    int portal = -1;
    int side = 0;
    int Node() const { return 2 * portal + side; }
    static NavPortalSide OfNode(int node) { return {node / 2, node % 2}; }
};

/// A group of polygons ("g" group of the file, or a compact part cut by the loader). Regions are the
/// nodes of the coarse level of the path search.
class NavRegion {
public:
    using Vec3 = OrloMathLib::Vec3;

    int GetIndex() const { return _index; }
    const std::string& GetName() const { return _name; }
    const std::vector<NavPolygon*>& GetPolygons() const { return _polygons; }
    /// The polygons largest first: look-ups and random draws settle sooner on them.
    const std::vector<NavPolygon*>& GetOptimizedPolygons() const { return _optimizedPolygons; }
    /// True once the mesh has built its search hierarchy and the optimised list.
    bool IsOptimized() const { return _optimized; }
    /// Inner edges with the other polygon in another region.
    const std::vector<NavEdge*>& GetEntranceEdges() const { return _entranceEdges; }
    /// Regions reached through the entrance edges, each once.
    const std::vector<NavRegion*>& GetNeighbourRegions() const { return _neighbourRegions; }
    /// Area-weighted centre of the polygons.
    const Vec3& GetCentre() const { return _centre; }
    /// Area seen from above, m².
    float GetArea() const { return _area; }
    /// Uniformly drawn point of the region (by area; engine random generator).
    Vec3 GetRandomPoint() const;

    /// Portals of the region (indices into the mesh's portal list) and, per portal, the ways to the others.
    const std::vector<int>& GetPortals() const { return _portals; }
    const std::vector<std::vector<NavPortalLink>>& GetPortalLinks() const { return _portalLinks; }

private:
    friend class NavMesh;

    int _index = -1;
    std::string _name;
    std::vector<NavPolygon*> _polygons;
    std::vector<NavPolygon*> _optimizedPolygons;
    std::vector<float> _cumulativeArea;
    bool _optimized = false;
    std::vector<NavEdge*> _entranceEdges;
    std::vector<NavRegion*> _neighbourRegions;
    Vec3 _centre;
    float _area = 0.0f;
    std::vector<int> _portals;
    std::vector<std::vector<NavPortalLink>> _portalLinks;
};

}  // namespace Core
