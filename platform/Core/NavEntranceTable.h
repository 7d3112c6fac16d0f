#pragma once
// Shortest ways between the entrance edges of a navigation mesh, per agent size: a long corridor is looked
// up instead of searched.

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "OrloMathLib/OrloMathLib.h"

namespace Core {

class NavEdge;
class NavMesh;
class NavPolygon;

/// Per agent size (width and draught), a shortest-way tree over each region's polygons towards each of its
/// entrance edges, and the distance and first step between every two entrance edges of the mesh. Built in
/// slices of bounded work (a search call does one slice until the tables are ready), within a memory bound: a
/// mesh whose table would not fit is searched as before.
class NavEntranceTable {
public:
    using Vec3 = OrloMathLib::Vec3;

    /// Memory all sizes of one mesh may hold together.
    static constexpr std::size_t kMemoryBound = std::size_t{64} << 20;

    /// True when the tables of this agent size are ready.
    bool IsReady(const NavMesh& mesh, float width, float depth) const;
    /// Works on the tables of this agent size for at most `work` units (a unit is one node settled by a
    /// tree or a table row, or one way through a region between two of its entrance edges; a region's
    /// trees or a row are not split); returns true when they are ready. False at once, and for good, when the
    /// size's tables would exceed the memory bound. A new size makes room by dropping the sizes asked about
    /// longest ago only when `makeRoom` is set; otherwise it gets tables only while the bound has room, so
    /// that searches of more sizes than fit do not keep dropping each other's unfinished tables.
    bool Build(const NavMesh& mesh, float width, float depth, long work, bool makeRoom);
    /// The polygon chain from `start` (in `startPolygon`) to `goal` (in `goalPolygon`) through the entrance
    /// edges on the shortest way, with the edges crossed between its polygons; false when the tables of the
    /// agent's size are not ready or hold no way between the two regions.
    bool Route(const NavMesh& mesh, float width, float depth, const Vec3& start,
               const NavPolygon* startPolygon, const Vec3& goal, const NavPolygon* goalPolygon,
               std::vector<int>& chain, std::vector<const NavEdge*>& edges) const;
    /// Whether a search in engine frame `frame` may work on the tables now: once a frame while the engine
    /// runs, however many agents search in it (frame 0, before the engine ran or without one: always).
    bool TakeSlice(std::uint64_t frame);
    /// Bytes held by the tables of every size.
    std::size_t HeldBytes() const;
    /// Forgets every size (the mesh's content changed).
    void Clear();

private:
    /// A way between two entrance edges through one region.
    struct Arc {
        int from;
        int to;
        float cost;
    };
    /// One agent size's trees and table.
    struct Tables {
        float width = 0.0f;
        float depth = 0.0f;
        /// Regions whose trees are built, then table rows built.
        int regionsDone = 0;
        int rowsDone = 0;
        bool ready = false;
        /// Per (region, entrance slot, polygon of the region): length of the way from where the polygon is
        /// entered to the entrance edge, and the search link it leaves by (−2 at the edge, −1 unreached).
        std::vector<float> treeCost;
        std::vector<int> treeLink;
        /// Arcs of the regions whose trees are built, until every region has its trees.
        std::vector<Arc> pendingArcs;
        /// Arcs between entrance edges through one region: from `arcFirst[n]` to `arcFirst[n + 1]`.
        std::vector<int> arcFirst;
        std::vector<int> arcNode;
        std::vector<float> arcCost;
        /// Row-major over entrance nodes: the shortest way's length, and its first step after the row's node.
        std::vector<float> distance;
        std::vector<std::uint16_t> firstStep;
    };

    /// Numbers the entrance edges (a region's runs to one neighbour together) and places the trees.
    void Index(const NavMesh& mesh);
    static Vec3 Middle(const NavEdge& edge);
    Tables* Find(float width, float depth);
    const Tables* Find(float width, float depth) const;
    long BuildTrees(const NavMesh& mesh, Tables& tables, int region);
    /// The arcs through a region whose trees are built (work: its entrance slots squared).
    long AddArcs(const NavMesh& mesh, Tables& tables, int region);
    /// The arcs filed by their first node, once every region has its trees.
    void FinishArcs(Tables& tables);
    long BuildRow(Tables& tables, int source);
    /// Length of the way from a point in a polygon of `region` to its entrance slot's edge (FLT_MAX when
    /// there is none for the size).
    float ToEntrance(const NavMesh& mesh, const Tables& tables, int region, int slot, const Vec3& point,
                     const NavPolygon* polygon) const;
    /// The way through `region` between two of its entrance nodes (FLT_MAX when there is none).
    float Through(const NavMesh& mesh, const Tables& tables, int region, int fromSlot, int toSlot) const;
    /// Appends the tree's polygons from `polygon` up to the slot's edge (the polygon itself excluded).
    void ClimbTree(const NavMesh& mesh, const Tables& tables, int region, int slot, const NavPolygon* polygon,
                   std::vector<int>& chain, std::vector<const NavEdge*>& edges) const;
    int SlotOf(int node, int region) const;

    std::uint64_t _serial = 0;
    /// Engine frame of the latest slice.
    std::uint64_t _sliceFrame = 0;
    bool _indexed = false;
    /// The mesh has too many entrance edges for a table within the memory bound.
    bool _tooLarge = false;
    std::size_t _nodeCount = 0;
    /// Mesh edge of each entrance node, and each edge's node (−1 for other edges).
    std::vector<int> _edgeOfNode;
    std::vector<int> _nodeOfEdge;
    /// Each node's two regions (side 0 and side 1 of its edge).
    std::vector<std::array<int, 2>> _regionsOfNode;
    /// Each node's edge middle, where its ways begin and end.
    std::vector<Vec3> _middleOfNode;
    /// Per region, its entrance nodes (the region's slots), and where its trees begin.
    std::vector<std::vector<int>> _slots;
    /// Each node's slot in its two regions (the order of `_regionsOfNode`).
    std::vector<std::array<int, 2>> _slotOfNode;
    std::vector<std::size_t> _treeFirst;
    std::size_t _treeSize = 0;
    /// Each polygon's place in its region's polygon list.
    std::vector<int> _localIndex;
    std::vector<Tables> _sizes;
    /// Scratch of the routes (the mesh is searched from one thread).
    /// A way out of the start's region: a bound below the whole way's length, the way to the entrance
    /// edge, the edge's slot.
    struct Exit {
        float bound;
        float out;
        int slot;
    };
    mutable std::vector<Exit> _startOrder;
    mutable std::vector<int> _goalNodes;
    mutable std::vector<float> _goalCosts;
    mutable std::vector<int> _goalSlots;
};

}  // namespace Core
