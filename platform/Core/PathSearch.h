#pragma once
// The A* searches of the navigation mesh (region corridor and polygons) and the placing of path nodes.

#include <cstdint>
#include <vector>

#include "CustomEnums/PathFindState.h"
#include "OrloMathLib/OrloMathLib.h"

namespace Core {

class NavEdge;
class NavMesh;
class NavPolygon;
class Path;

/// Which search a path's stored state belongs to.
enum class PathSearchKind { None, Corridor, Polygons };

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

/// A search kept with its path between calls, so that a search out of budget goes on where it stopped.
struct PathSearchState {
    PathSearchKind kind = PathSearchKind::None;
    const NavMesh* mesh = nullptr;
    std::uint64_t serial = 0;
    NavPolygon* startPolygon = nullptr;
    NavPolygon* goalPolygon = nullptr;
    bool restricted = false;
    std::vector<int> allowedRegions;
    /// Per region, the polygon search's stamp when the region is allowed.
    std::vector<std::uint32_t> regionAllowed;
    PathSearchNodes polygons;
    PathSearchNodes portals;
    int expanded = 0;
    // Corridor search: whether a portal lets the agent through, worked out once per search.
    std::vector<std::uint32_t> portalChecked;
    std::vector<char> portalPassable;
    // Scratch lists of the result: polygon chain, crossed portals with their points and edges.
    std::vector<int> chain;
    std::vector<int> crossed;
    std::vector<OrloMathLib::Vec3> crossingPoints;
    std::vector<const NavEdge*> crossingEdges;
    std::vector<char> crossingStale;
    // Scratch lists of the string pulling.
    std::vector<OrloMathLib::Vec3> funnelLefts;
    std::vector<OrloMathLib::Vec3> funnelRights;
    std::vector<PathSearchCorner> funnelCorners;
    std::vector<OrloMathLib::Vec3> funnelPoints;
    // Scratch of the straight walk: the edges crossed and where the line crosses them.
    std::vector<const NavEdge*> walkEdges;
    std::vector<OrloMathLib::Vec3> walkPoints;
};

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
    /// The point of a segment on the shortest way from `from` to `to`, and that way's length; `straight`
    /// tells that the straight line itself crosses there.
    static float PointOnSegmentTowards(const OrloMathLib::Vec3& left, const OrloMathLib::Vec3& right,
                                       const OrloMathLib::Vec3& from, const OrloMathLib::Vec3& to,
                                       OrloMathLib::Vec3& point, bool& straight);
    /// The point of a portal (and its edge) that makes the way from `previous` to `next` shortest, among
    /// the edges that let the agent through; unchanged when none does.
    static void PlaceOnPortal(const NavMesh& mesh, int portal, const OrloMathLib::Vec3& previous,
                              const OrloMathLib::Vec3& next, float width, float depth, float margin,
                              OrloMathLib::Vec3& point, const NavEdge*& edge);
    /// Walks the straight line from the path's start to its destination through neighbouring polygons:
    /// true when it stays on water the agent may use (every crossed edge wide and deep enough, the line
    /// half the agent's width from the outline where it crosses), with the polygons in `scratch.chain`
    /// and the crossed edges and points in `scratch.walkEdges` / `scratch.walkPoints`. Points that see
    /// each other are joined by the straight line, whatever polygons an A* over centres would prefer.
    static bool WalkStraight(const NavMesh& mesh, const Path& path, const NavPolygon* start,
                             const NavPolygon* goal, PathSearchState& scratch);
    /// A search in progress that belongs to another mesh content.
    static bool Stale(const NavMesh& mesh, const Path& path);
    /// Common start of both searches: the path's search state (made on first use), or null with
    /// `answer` set when there is no path ("NotFound") or it belongs to a reloaded mesh ("Clear").
    static PathSearchState* BeginSearch(const NavMesh& mesh, Path* path, CustomEnums::PathFindState& answer);
    /// A search of this kind in progress on this mesh content.
    static bool CanResume(const NavMesh& mesh, const Path& path, PathSearchKind kind);
};

}  // namespace Core
