#pragma once
// The A* searches of the navigation mesh (region corridor and polygons) and the placing of path nodes.

#include <cstdint>
#include <utility>
#include <vector>

#include "CustomEnums/PathFindState.h"
#include "OrloMathLib/OrloMathLib.h"

namespace Core {

class NavEdge;
class NavMesh;
class NavPolygon;
class Path;

/// Which search (and phase) a path's stored state belongs to.
enum class PathSearchKind { None, Corridor, CorridorPolygons, Polygons };

/// Entry of a search's open list.
struct PathSearchOpenEntry {
    float priority = 0.0f;
    float cost = 0.0f;
    int node = -1;
};

/// Scores of one node (polygon, or portal side) for the running search, valid where its stamps match.
struct PathSearchNode {
    float cost = 0.0f;
    int parent = -1;
    /// The edge or portal the node was reached through.
    int via = -1;
    std::uint32_t seen = 0;
    std::uint32_t closed = 0;
    /// Where the node was entered.
    OrloMathLib::Vec3 entry;
};

/// The nodes of one graph (polygons, or portal sides) with the stamp of the running search, so nothing
/// is cleared between searches.
struct PathSearchNodes {
    std::vector<PathSearchNode> records;
    std::uint32_t stamp = 0;
    std::vector<PathSearchOpenEntry> open;
};

/// A corner of a string-pulled line and the index of the portal it lies on.
struct PathSearchCorner {
    OrloMathLib::Vec3 point;
    int portal = 0;
};

/// A search's scratch, with node records sized by the mesh: lent by the mesh to one search call at a time,
/// and kept by the path between calls only while its search is in progress (out of budget, it goes on
/// where it stopped).
struct PathSearchState {
    PathSearchKind kind = PathSearchKind::None;
    const NavMesh* mesh = nullptr;
    std::uint64_t serial = 0;
    NavPolygon* startPolygon = nullptr;
    NavPolygon* goalPolygon = nullptr;
    bool restricted = false;
    /// Weight of the polygon search's straight-line estimate.
    float weight = 1.0f;
    /// Ends of the polygon search (the path's, or the corridor's the other way round when `reversed`).
    OrloMathLib::Vec3 from;
    OrloMathLib::Vec3 to;
    bool reversed = false;
    std::vector<int> allowedRegions;
    /// Per region, the polygon search's stamp when the region is allowed.
    std::vector<std::uint32_t> regionAllowed;
    PathSearchNodes polygons;
    PathSearchNodes portals;
    int expanded = 0;
    // Corridor search: whether a portal lets the agent through, worked out once per search.
    std::vector<std::uint32_t> portalChecked;
    std::vector<char> portalPassable;
    // Scratch lists of the result: polygon chain with the edges crossed between its polygons (and, for the
    // straight walk and the corridor, where the line crosses them), the portal sides crossed.
    std::vector<int> chain;
    std::vector<const NavEdge*> crossingEdges;
    std::vector<OrloMathLib::Vec3> crossingPoints;
    std::vector<int> crossed;
    // Scratch lists of the string pulling.
    std::vector<OrloMathLib::Vec3> funnelLefts;
    std::vector<OrloMathLib::Vec3> funnelRights;
    std::vector<PathSearchCorner> funnelCorners;
    std::vector<OrloMathLib::Vec3> funnelPoints;
    // Scratch of straightening a looked-up chain: its corners, and a straight walk between two of them.
    std::vector<PathSearchCorner> straightenCorners;
    std::vector<int> walkChain;
    std::vector<const NavEdge*> walkEdges;
    std::vector<OrloMathLib::Vec3> walkPoints;
    /// Per polygon its place in the chain while loops are cut (−1 otherwise).
    std::vector<int> chainPlace;
};

/// The polygon chain of a path's last corridor, kept with the path for the searches inside its regions that
/// follow: a leg between two polygons of the chain is that part of it, string-pulled. Sized by the chain.
struct PathCorridor {
    /// False from the start of a corridor search until its chain is kept.
    bool kept = false;
    const NavMesh* mesh = nullptr;
    std::uint64_t serial = 0;
    float width = 0.0f;
    float depth = 0.0f;
    std::vector<int> chain;
    std::vector<const NavEdge*> edges;
    /// (polygon, its place in the chain), ordered by polygon then place.
    std::vector<std::pair<int, int>> places;
    /// The polygon's place in the chain (the last, should it occur twice); −1 when it is not on it.
    int PlaceOf(int polygon) const;
};

class SearchBudget;

/// A* over the region graph (portals between regions) and over polygons, with the node budget or time
/// budget of the path request, and the string-pulling that places nodes on their edges.
class PathSearch {
public:
    static CustomEnums::PathFindState Corridor(const NavMesh& mesh, Path* path);
    /// Polygon search; `startOverride` replaces the request's start polygon; `restricted` keeps the search
    /// inside the regions of the start and goal polygons.
    static CustomEnums::PathFindState Polygons(const NavMesh& mesh, Path* path, NavPolygon* startOverride,
                                               bool restricted);
    /// Places the node points of a polygon path on the shortest line from start to destination, keeping
    /// half the agent's width from edge ends on the outline.
    static void PlaceNodes(const NavMesh& mesh, Path& path);

private:
    /// The scratch of one search call: the path's own while its search is in progress, else one borrowed
    /// from the mesh's pool. At the end of the call it stays with the path when the search is still in
    /// progress and goes back to the pool otherwise.
    class ScratchLease;

    /// `PlaceNodes` with the string-pulling lists of the scratch in hand.
    static void PlaceNodes(const NavMesh& mesh, Path& path, PathSearchState& scratch);
    /// The part of an edge an agent's centre may cross: the margin is kept from each end that lies on the
    /// mesh's outline.
    static void ShrinkEdge(const NavMesh& mesh, const NavEdge& edge, float margin, OrloMathLib::Vec3& start,
                           OrloMathLib::Vec3& end);
    /// The crossable part of an edge as a string-pulling portal, ordered so that `behind` (a point on the
    /// side left behind) lies to the right of left → right.
    static void SetFunnelPortal(const NavMesh& mesh, const NavEdge& edge, float margin,
                                const OrloMathLib::Vec3& behind, OrloMathLib::Vec3& left,
                                OrloMathLib::Vec3& right);
    /// The shortest line from the first portal (the start, a point) through the scratch's portals to the
    /// last (the destination): where it crosses each portal, into `funnelPoints`.
    static void PullString(PathSearchState& scratch);
    /// Walks the straight line from `from` (in `start`) to `to` (in `goal`) through neighbouring polygons:
    /// true when it stays on water an agent of this width and depth may use (every crossed edge wide and
    /// deep enough, the line half the agent's width from the outline where it crosses), with the polygons
    /// in `chain`, the crossed edges and where the line crosses them. Points that see each other are
    /// joined by the straight line, whatever polygons an A* over centres would prefer.
    static bool WalkStraight(const NavMesh& mesh, const OrloMathLib::Vec3& from, const OrloMathLib::Vec3& to,
                             float width, float depth, const NavPolygon* start, const NavPolygon* goal,
                             std::vector<int>& chain, std::vector<const NavEdge*>& edges,
                             std::vector<OrloMathLib::Vec3>& points);
    /// A search in progress that belongs to another mesh content.
    static bool Stale(const NavMesh& mesh, const Path& path, const PathSearchState& search);
    /// Common start of both searches: the leased scratch, or null with `answer` set when there is no path
    /// ("NotFound") or its search in progress belongs to a reloaded mesh ("Clear").
    static PathSearchState* BeginSearch(const NavMesh& mesh, Path* path, ScratchLease& lease,
                                        CustomEnums::PathFindState& answer);
    /// A search of this kind in progress on this mesh content.
    static bool CanResume(const NavMesh& mesh, const Path& path, const PathSearchState& search,
                          PathSearchKind kind);
    /// Start checks shared by the searches: the start and destination polygons, or the answer without a
    /// search ("InvalidStart", "InvalidDest", "NotFound" where no way joins them for the agent).
    static CustomEnums::PathFindState LocateEnds(const NavMesh& mesh, Path& path, NavPolygon* startOverride,
                                                 NavPolygon*& start, NavPolygon*& goal);

    // Corridor phases: A* over portal sides, then one polygon A* through the regions it crosses and their
    // neighbours, then the nodes where the string-pulled line through that chain crosses region borders.
    static void BeginPortalSearch(const NavMesh& mesh, const Path& path, PathSearchState& search,
                                  NavPolygon* start, NavPolygon* goal);
    /// "OK" with the portal sides crossed in `search.crossed`, "In Progress" or "NotFound".
    static CustomEnums::PathFindState SearchPortals(const NavMesh& mesh, const Path& path,
                                                    PathSearchState& search, SearchBudget& budget,
                                                    int& expandedThisCall);
    static void BeginCorridorPolygons(const NavMesh& mesh, const Path& path, PathSearchState& search);
    /// The region borders the chain's line crosses become the path's nodes (a region touched only at a
    /// corner, or left again within a short leg, is no leg of its own).
    static void EmitRegionCrossings(const NavMesh& mesh, Path& path, const PathSearchState& search);
    /// The corridor looked up in the mesh's table of ways between entrance edges, into the scratch chain;
    /// false for neighbouring regions, while the table is not ready (a slice of it is built) or when it
    /// holds no way. `pulled`: the scratch's funnel points are the chain's pulled line already.
    static bool LookUpCorridor(const NavMesh& mesh, const Path& path, PathSearchState& search,
                               const NavPolygon* start, const NavPolygon* goal, bool& pulled);
    /// Cuts out of the scratch chain what lies between two visits of one polygon.
    static void CutLoops(const NavMesh& mesh, PathSearchState& search);
    /// The scratch chain from `from` to `to` string-pulled (corners and points in the funnel lists).
    static void PullChain(const NavMesh& mesh, const OrloMathLib::Vec3& from, const OrloMathLib::Vec3& to,
                          float width, PathSearchState& search);
    /// A corner of the pulled line on a polygon corner inside the water (not on the outline): the chain bends
    /// there only because its polygons do.
    static bool InnerCorner(const NavMesh& mesh, const PathSearchState& search,
                            const PathSearchCorner& corner);
    /// Where the chain's pulled line bends at a corner inside the water, the chain between the corners
    /// before and after it is replaced by the straight walk between them when that is open to the agent.
    /// The table's ways step between edge middles and must cross the entrance edges they chose; the
    /// walks free the line from both. True when the last pull is the final chain's (nothing was replaced
    /// in the last round).
    static bool StraightenChain(const NavMesh& mesh, const OrloMathLib::Vec3& from,
                                const OrloMathLib::Vec3& to, float width, float depth,
                                PathSearchState& search);
    /// The scratch chain (start to destination) string-pulled, kept for the legs, and its region crossings
    /// as the path's nodes.
    static void EmitCorridorChain(const NavMesh& mesh, Path& path, PathSearchState& search,
                                  bool pulled = false);
    /// Keeps the chain as the corridor that the searches inside its regions follow.
    static void KeepCorridor(const NavMesh& mesh, Path& path, const PathSearchState& search);
    /// The part of the kept corridor from `start` to `goal` into the scratch chain; false when the corridor
    /// belongs to another request or does not lead from one to the other.
    static bool FollowCorridor(const NavMesh& mesh, const Path& path, const NavPolygon* start,
                               const NavPolygon* goal, PathSearchState& search);

    // Polygon search phases.
    /// Starts A* from `search.from` in the start polygon towards `search.to`; `restricted` keeps it to
    /// `search.allowedRegions`.
    static void BeginPolygonSearch(const NavMesh& mesh, PathSearchState& search, PathSearchKind kind,
                                   bool restricted);
    /// "OK" with the chain and its edges in the scratch, "In Progress" or "NotFound". A restricted search
    /// whose regions do not connect for the agent goes on over the whole mesh.
    static CustomEnums::PathFindState ExpandPolygons(const NavMesh& mesh, const Path& path,
                                                     PathSearchState& search, SearchBudget& budget,
                                                     int& expandedThisCall);
    /// The scratch chain as the path's polygons, its edges as nodes (bound to the polygon entered) on the
    /// string-pulled line (with `pulled`, the scratch's funnel points are that line already).
    static void EmitPolygonPath(const NavMesh& mesh, Path& path, PathSearchState& search,
                                bool pulled = false);
    /// Node scores from the node points: length so far, straight line on to the destination.
    static void ScoreNodes(Path& path);
};

}  // namespace Core
