#pragma once
// The navigation mesh: loading from OBJ, point and polygon queries, and the hierarchical path search.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Core/NavEdge.h"
#include "Core/NavPolygon.h"
#include "Core/NavReachability.h"
#include "Core/NavRegion.h"
#include "Core/RefSupport.h"
#include "CustomEnums/PathFindState.h"
#include "OrloMathLib/OrloMathLib.h"

namespace Core {

class NavEntranceTable;
class Path;
struct MeshSource;
struct PathSearchState;

/// Convex polygons grouped into regions, with neighbours, edges, limits (clearance, depth) and a two-level
/// search: A* over the region graph gives the corridor of crossing edges (`FindMainPath`), A* over the
/// polygons of a region gives the nodes inside it (`FindPreparedPath`, `FindPathInPolygon`).
/// A default-built mesh is empty and not initialised; meshes come from `LoadObj` / `Build`.
/// Scripts hold meshes in reference links like any other engine object.
class NavMesh : public RefSupport {
public:
    using Vec3 = OrloMathLib::Vec3;

    /// Flag of `ContainsObject`: when the object is off the mesh, write the nearest point on it.
    static constexpr int kContainCorrect = 1;
    /// Under the simulated clock a time budget of 1 ms allows this many expanded nodes.
    static constexpr float kExpansionsPerMillisecond = 200.0f;
    /// Weight of the straight-line estimate in the corridor search. The corridor fixes which regions a
    /// route crosses and string pulling cannot undo a detour through the wrong ones, so it stays plain
    /// A* (the region graph is small).
    static constexpr float kCorridorHeuristicWeight = 1.0f;
    /// Weight of the estimate in the searches inside regions: above 1 it trades a little length (the
    /// nodes are string-pulled afterwards) for far fewer expanded nodes. The whole-mesh polygon search
    /// stays plain A*.
    static constexpr float kRegionHeuristicWeight = 2.0f;
    /// Weight of the estimate in the corridor's one polygon search through its regions: the whole way is
    /// found at once, and a larger weight sends it round islands on the wrong side (+6 % at ×1.5).
    static constexpr float kCorridorPolygonWeight = 1.2f;
    /// Polygons per region the automatic partition aims at (files without groups).
    static constexpr int kRegionTargetSize = 96;
    /// Room to the nearest wall is measured up to this distance; edges with more count as 2 × this wide.
    static constexpr float kMaxClearance = 500.0f;

    NavMesh();
    virtual ~NavMesh();
    NavMesh(const NavMesh&) = delete;
    NavMesh& operator=(const NavMesh&) = delete;
    NavMesh(NavMesh&&) noexcept;
    NavMesh& operator=(NavMesh&&) noexcept;

    /// Loads an OBJ file. On failure returns null, writes "<file>:<line>: <fault>" to `error` (when
    /// given) and to the error log.
    static std::unique_ptr<NavMesh> LoadObj(const std::string& file, std::string* error = nullptr);
    /// The same from text in memory; `name` stands for the file in messages.
    static std::unique_ptr<NavMesh> LoadObjText(const std::string& text, const std::string& name,
                                                std::string* error = nullptr);
    /// Builds from parsed lists (checks convexity, degenerate faces and shared edges).
    static std::unique_ptr<NavMesh> Build(const MeshSource& source, const std::string& name,
                                          std::string* error = nullptr);
    /// Replaces this mesh by the file's; on failure this mesh stays as it was.
    bool Load(const std::string& file, std::string* error = nullptr);

    bool IsInitialized() const { return !_polygons.empty(); }
    /// True once the search hierarchy and the regions' optimised lists are built (every loaded mesh).
    bool IsOptimized() const { return _optimized; }
    const std::string& GetName() const { return _name; }
    const std::vector<NavRegion*>& GetRegions() const { return _regions; }
    const std::vector<NavEdge*>& GetNavEdges() const { return _edges; }
    const std::vector<NavPolygon*>& GetPolygons() const { return _polygons; }
    const std::vector<NavPortal>& GetPortals() const { return _portals; }
    const Vec3& GetBMin() const { return _bmin; }
    const Vec3& GetBMax() const { return _bmax; }
    /// Changes whenever the mesh's content changes (searches in progress on the old content are cleared).
    std::uint64_t GetSerial() const { return _serial; }
    /// Whether an agent of this width and draught (minus the draught; 0 or more: none) fits limits of
    /// this clearance and depth (negative: unlimited).
    static bool LimitsAdmit(float clearance, float depth, float width, float draught) {
        return (width <= 0.0f || clearance < 0.0f || clearance >= width) &&
               (draught >= 0.0f || depth < 0.0f || depth >= -draught);
    }
    /// True when the vertex (index in the file) lies on the mesh's outline.
    bool IsOutlineVertex(int vertexIndex) const;
    /// True when the polygon belongs to this mesh.
    bool Owns(const NavPolygon* polygon) const;

    // Queries. Points are in world metres, y up; "seen from above" means in the (x, z) plane.

    /// Polygon under a point: among the polygons containing it seen from above, the one whose surface is
    /// vertically nearest, when within `heightTolerance` (negative: any height). Otherwise, with a positive
    /// `searchDistance`, the polygon holding the nearest mesh point within that distance. `closestPoint`
    /// (optional) receives the point on the polygon. Null when nothing qualifies.
    virtual NavPolygon* FindPolygon(const Vec3& point, float heightTolerance, Vec3* closestPoint = nullptr,
                                    float searchDistance = 0.0f) const;
    /// Polygon under a point for a vessel: any height, and deep enough for `depth` (minus the draught;
    /// 0 or more: no limit). Null when none.
    virtual NavPolygon* FindPolygonAtDepth(const Vec3& point, float depth) const;
    /// Random point in a polygon reached from `polygon` through polygons deep enough for `depth`, whose
    /// centre lies within `distance` of its centre (any polygon of the mesh when `polygon` is null).
    /// Returns the polygon of the point, null when none.
    virtual NavPolygon* GetRandomPointNear(const NavPolygon* polygon, float distance, Vec3& point,
                                           float depth = 0.0f) const;
    /// 1 when the object's position lies on the mesh seen from above, else 0; with `kContainCorrect` an
    /// off-mesh position gets the nearest point just inside the mesh in `correctedPoint`.
    virtual int ContainsObject(const Vec3& position, int flags, Vec3& correctedPoint) const;

    /// Polygon straight under the point (the highest surface not above it; else the nearest above).
    NavPolygon* PointToTriangle(const Vec3& point) const;
    /// Nearest point on the mesh's outline and the outline edge holding it; false on an empty mesh.
    bool GetClosestPoint(const Vec3& point, Vec3& closest, NavEdge** edge = nullptr) const;
    /// Point of an edge closest to a point.
    static Vec3 GetClosestPoint(const Vec3& point, const NavEdge& edge);
    /// Moves the point into the polygon (seen from above) and onto its surface. Without a polygon the one
    /// under the point, or else the nearest, is used. False when there is none.
    bool ClampToTriangle(Vec3& point, const NavPolygon* polygon = nullptr) const;
    /// True when the point lies in the polygon seen from above (its outline included).
    static bool IsPointInPolygon(const Vec3& point, const NavPolygon* polygon);
    /// Crossing of segments a0–a1 and b0–b1 seen from above whose heights at the crossing differ by at
    /// most `tolerance`; the crossing (on a0–a1) goes to `intersection` when given.
    static bool Intersection3D(const Vec3& a0, const Vec3& a1, const Vec3& b0, const Vec3& b1,
                               Vec3* intersection = nullptr, float tolerance = 0.5f);
    static bool ListContainsPoly(const std::vector<NavPolygon*>& list, const NavPolygon* polygon);
    static bool ListContainsEdge(const std::vector<NavEdge*>& list, const NavEdge* edge);

    // Path searches. Each reads the request of `path`, writes its nodes and answers OK, InvalidStart,
    // InvalidDest, NotFound, In Progress (budget spent: call again with the same path to go on) or
    // Clear (the search in progress belonged to an older mesh content; the path was reset).

    /// Corridor over the region graph: one node per region border crossed, on the crossing edge, bound
    /// to the polygon entered. No nodes when start and destination share a region; the destination
    /// itself is never a node.
    CustomEnums::PathFindState FindMainPath(Path* path) const;
    /// Polygon path inside the regions of the start and destination polygons: one node per crossed edge,
    /// placed on the shortest line for the agent's width.
    virtual CustomEnums::PathFindState FindPreparedPath(Path* path) const;
    /// As `FindPreparedPath`, starting from `polygon` (the agent's current polygon) instead of the
    /// request's start polygon.
    CustomEnums::PathFindState FindPathInPolygon(NavPolygon* polygon, Path* path) const;
    /// Polygon A* over the whole mesh without the region level (reference and tools).
    CustomEnums::PathFindState FindPolygonPath(Path* path) const;
    /// Straightens the node points from the path's start (after the agent moved) and marks it enhanced.
    void EnhancePath(Path* path) const;
    /// Works out at once (at load, say) the table of ways between entrance edges that long corridors for
    /// agents of this size are looked up in; otherwise corridor searches build it a slice at a time. False
    /// when the mesh is too large for the table (its corridors are searched).
    bool PrepareAgentSize(float width, float depth) const;
    /// Corridor searches for agents of this size look their ways up instead of searching.
    bool IsAgentSizePrepared(float width, float depth) const;

private:
    friend class PathSearch;
    friend class NavReachability;
    friend class NavEntranceTable;

    /// A polygon's ways out, laid out flat for the searches.
    struct SearchPolygon {
        int firstLink = 0;
        int linkCount = 0;
    };
    /// One way out of a polygon: the neighbour with its region and limits, the edge with its width, and
    /// the point where the search crosses it (all in one record, so a search step reads one place).
    struct SearchLink {
        int neighbour = -1;
        int edge = -1;
        int region = -1;
        float width = 0.0f;
        float neighbourClearance = -1.0f;
        float neighbourDepth = -1.0f;
        Vec3 crossing;
    };

    /// What an agent needs to cross one edge of a portal: the narrowest of the edge and its two polygons,
    /// and the shallower polygon (FLT_MAX where unlimited), so the corridor search reads one record.
    struct PortalPassage {
        float width = 0.0f;
        float depth = 0.0f;
        bool Admits(float agentWidth, float draught) const {
            return (agentWidth <= 0.0f || width >= agentWidth) && (draught >= 0.0f || depth >= -draught);
        }
    };

    /// Polygons whose bounds (seen from above) cover the point.
    const std::vector<int>* GridCell(const Vec3& point) const;
    NavPolygon* LocateXZ(const Vec3& point, float tolerance, float heightTolerance) const;
    void BuildDerivedData();
    void BuildGrid();
    void ComputeEdgeWidths();
    void BuildComponents();
    void BuildSearchGraph();
    void BuildPortals();
    void BuildPortalLinks(NavRegion& region);

    std::string _name;
    std::uint64_t _serial = 0;
    bool _optimized = false;
    std::vector<std::unique_ptr<NavPolygon>> _polygonStore;
    std::vector<std::unique_ptr<NavEdge>> _edgeStore;
    std::vector<std::unique_ptr<NavRegion>> _regionStore;
    std::vector<NavPolygon*> _polygons;
    std::vector<NavEdge*> _edges;
    std::vector<NavRegion*> _regions;
    std::vector<NavEdge*> _boundaryEdges;
    std::vector<char> _outlineVertices;
    std::vector<NavPortal> _portals;
    /// Per portal, its position in each of its two regions' portal lists.
    std::vector<std::array<int, 2>> _portalSlots;
    /// Per portal, its edges' passages (same order as `NavPortal::edges`), from `_portalPassageFirst[p]`
    /// to `_portalPassageFirst[p + 1]`.
    std::vector<PortalPassage> _portalPassages;
    std::vector<int> _portalPassageFirst;
    std::vector<int> _components;
    /// Which regions join for each agent size asked about (filled as searches ask).
    mutable NavReachability _reachability;
    /// Ways between entrance edges per agent size (made on the first corridor search or preparation).
    mutable std::unique_ptr<NavEntranceTable> _entranceTable;
    NavEntranceTable& EntranceTable() const;
    std::vector<SearchPolygon> _searchPolygons;
    std::vector<SearchLink> _searchLinks;
    /// Search scratch (node records sized by this mesh) not lent out: a search borrows one for the call, and
    /// one out of budget keeps it with its path until it ends, so there is one more than searches at once.
    mutable std::vector<std::unique_ptr<PathSearchState>> _searchScratch;
    Vec3 _bmin;
    Vec3 _bmax;
    float _cellSize = 1.0f;
    int _gridWidth = 0;
    int _gridHeight = 0;
    std::vector<std::vector<int>> _grid;
};

}  // namespace Core
