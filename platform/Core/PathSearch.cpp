#include "Core/PathSearch.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <memory>

#include "Core/CoreEngine.h"
#include "Core/EngineClock.h"
#include "Core/NavEntranceTable.h"
#include "Core/NavGeometry.h"
#include "Core/NavMesh.h"
#include "Core/Path.h"

namespace Core {

using OrloMathLib::Vec3;
using State = CustomEnums::PathFindState;

/// How far a search may go in one call: expanded nodes under the simulated clock (reproducible runs),
/// elapsed time otherwise. At least one node is expanded per call, so every search moves on.
class SearchBudget {
public:
    explicit SearchBudget(float milliseconds)
        : _milliseconds(milliseconds),
          _limited(milliseconds > 0.0f),
          _simulated(_limited && EngineClock::GetMode() == EngineClock::Mode::Simulated),
          _nodeLimit(std::max(1, static_cast<int>(milliseconds * NavMesh::kExpansionsPerMillisecond))),
          _begin(_limited ? EngineClock::QueryPerformanceCounter() : 0) {}

    bool Exhausted(int expandedThisCall) const {
        if (!_limited || expandedThisCall < 1) {
            return false;
        }
        if (_simulated) {
            return expandedThisCall >= _nodeLimit;
        }
        if ((expandedThisCall & 15) != 0) {
            return false;
        }
        const double elapsed = static_cast<double>(EngineClock::QueryPerformanceCounter() - _begin) * 1000.0 /
                               static_cast<double>(EngineClock::QueryPerformanceFrequency());
        return elapsed >= _milliseconds;
    }

private:
    float _milliseconds;
    /// An unlimited search (budget ≤ 0) never reads the clock.
    bool _limited;
    bool _simulated;
    int _nodeLimit;
    std::int64_t _begin;
};

class PathSearch::ScratchLease {
public:
    ScratchLease(const NavMesh& mesh, Path* path) : _mesh(mesh), _path(path) {}
    ~ScratchLease() {
        if (!_scratch) {
            return;
        }
        if (_path != nullptr && _path->_state == State::InProgress) {
            _path->_search = std::move(_scratch);
            return;
        }
        _scratch->kind = PathSearchKind::None;
        _mesh._searchScratch.push_back(std::move(_scratch));
    }
    ScratchLease(const ScratchLease&) = delete;
    ScratchLease& operator=(const ScratchLease&) = delete;

    /// The scratch, borrowed on first use.
    PathSearchState& Get() {
        if (!_scratch) {
            if (_path != nullptr && _path->_search) {
                _scratch = std::move(_path->_search);
            } else if (!_mesh._searchScratch.empty()) {
                _scratch = std::move(_mesh._searchScratch.back());
                _mesh._searchScratch.pop_back();
            } else {
                _scratch = std::make_unique<PathSearchState>();
            }
        }
        return *_scratch;
    }

private:
    const NavMesh& _mesh;
    Path* _path;
    std::unique_ptr<PathSearchState> _scratch;
};

int PathCorridor::PlaceOf(int polygon) const {
    auto after = std::upper_bound(places.begin(), places.end(), std::pair<int, int>{polygon, INT_MAX});
    return after != places.begin() && (after - 1)->first == polygon ? (after - 1)->second : -1;
}

namespace {

/// Corridor crossings closer than this to the next one are left out.
constexpr float kShortLeg = 100.0f;
/// Regions a mesh needs for its corridor searches to build the table of ways between entrance edges.
constexpr std::size_t kTableMinRegions = 64;
/// Rounds of cutting a looked-up chain's corners inside the water by straight walks.
constexpr int kStraightenPasses = 1;
/// Metres a corner must add to the line for its straightening walk.
constexpr float kStraightenDetour = 3.0f;
/// Work (nodes settled) a corridor search spends on the table of ways between entrance edges until it is
/// ready: about a millisecond.
constexpr long kTableSlice = 4000;

/// Heap order of the open list (cheapest on top). A function object, so the heap operations inline it: a
/// function pointer cost a call per comparison, several per node.
struct OpenAfter {
    bool operator()(const PathSearchOpenEntry& a, const PathSearchOpenEntry& b) const {
        return a.priority > b.priority;
    }
};

void Begin(PathSearchState& search, PathSearchKind kind, const NavMesh& mesh, PathSearchNodes& nodes,
           std::size_t nodeCount) {
    search.kind = kind;
    search.mesh = &mesh;
    search.serial = mesh.GetSerial();
    if (nodes.records.size() != nodeCount) {
        nodes.records.assign(nodeCount, PathSearchNode{});
        nodes.stamp = 0;
    }
    if (++nodes.stamp == 0) {
        nodes.records.assign(nodeCount, PathSearchNode{});
        nodes.stamp = 1;
    }
    nodes.open.clear();
}

// The open-list helpers run for every node of every search: always inlined into the search loops.
[[gnu::always_inline]] inline void Relax(PathSearchNodes& search, int node, float cost, int parent, int via,
                                         const Vec3& entry, const Vec3& goal, float heuristicWeight) {
    PathSearchNode& record = search.records[node];
    if (record.closed == search.stamp || (record.seen == search.stamp && cost >= record.cost)) {
        return;
    }
    record.seen = search.stamp;
    record.cost = cost;
    record.parent = parent;
    record.via = via;
    record.entry = entry;
    search.open.push_back({cost + heuristicWeight * NavGeometry::Distance(entry, goal), cost, node});
    std::push_heap(search.open.begin(), search.open.end(), OpenAfter{});
}

/// Takes the cheapest open node that is still current; −1 when the list is empty.
[[gnu::always_inline]] inline int PopOpen(PathSearchNodes& search) {
    while (!search.open.empty()) {
        std::pop_heap(search.open.begin(), search.open.end(), OpenAfter{});
        const PathSearchOpenEntry top = search.open.back();
        search.open.pop_back();
        PathSearchNode& record = search.records[top.node];
        if (record.closed == search.stamp || top.cost > record.cost) {
            continue;
        }
        record.closed = search.stamp;
        return top.node;
    }
    return -1;
}

}  // namespace

/// The part of an edge an agent's centre may cross: the margin is kept from each end that lies on the
/// mesh's outline.
void PathSearch::ShrinkEdge(const NavMesh& mesh, const NavEdge& edge, float margin, Vec3& start, Vec3& end) {
    const Vec3& a = edge.GetStart();
    const Vec3& b = edge.GetEnd();
    // The outline flags read in place: this runs for every crossed edge of every path.
    const std::vector<char>& outline = mesh._outlineVertices;
    auto onOutline = [&outline](int vertex) {
        return vertex >= 0 && static_cast<std::size_t>(vertex) < outline.size() && outline[vertex] != 0;
    };
    const float startMargin = onOutline(edge.GetVertexIndex(0)) ? margin : 0.0f;
    const float endMargin = onOutline(edge.GetVertexIndex(1)) ? margin : 0.0f;
    if (startMargin == 0.0f && endMargin == 0.0f && edge.GetLength() > 0.0f) {
        // Neither end on the outline (most inner edges): the whole edge.
        start = a;
        end = b;
        return;
    }
    const float length = edge.GetLength();
    if (length <= startMargin + endMargin || length <= 0.0f) {
        // No room for both margins: share the edge out between the ends that need one.
        const float total = startMargin + endMargin;
        start = end = total > 0.0f ? a + (b - a) * (startMargin / total) : (a + b) * 0.5f;
        return;
    }
    start = a + (b - a) * (startMargin / length);
    end = b - (b - a) * (endMargin / length);
}

bool PathSearch::WalkStraight(const NavMesh& mesh, const Vec3& from, const Vec3& to, float width, float depth,
                              const NavPolygon* start, const NavPolygon* goal, std::vector<int>& chain,
                              std::vector<const NavEdge*>& edges, std::vector<Vec3>& points) {
    chain.assign(1, start->GetIndex());
    edges.clear();
    points.clear();
    const double dx = static_cast<double>(to.x) - from.x;
    const double dz = static_cast<double>(to.z) - from.z;
    const double length = std::sqrt(dx * dx + dz * dz);
    if (length < 1e-6) {
        return start == goal;
    }
    const float margin = std::max(0.0f, 0.5f * width);
    // Parameters along the line: a millimetre of slack, and the probe just past a corner.
    const double slack = 1e-3 / length;
    const double probe = 0.05 / length;
    const NavPolygon* current = start;
    double travelled = 0.0;
    const std::size_t maxSteps = mesh._polygons.size() + 1;
    for (std::size_t step = 0; step < maxSteps; ++step) {
        if (current == goal) {
            return true;
        }
        // The exit of a convex polygon is the nearest side the line leaves it through; two sides tie where
        // the line runs through a corner.
        const NavEdge* exit = nullptr;
        double exitAt = DBL_MAX;
        double exitAlong = 0.0;
        for (const NavEdge* edge : current->GetEdges()) {
            const Vec3& a = edge->GetStart();
            const Vec3& b = edge->GetEnd();
            const double ex = static_cast<double>(b.x) - a.x;
            const double ez = static_cast<double>(b.z) - a.z;
            const double denominator = dx * ez - dz * ex;
            if (std::fabs(denominator) < 1e-12 * length * (std::fabs(ex) + std::fabs(ez))) {
                continue;  // parallel to the line
            }
            const double wx = static_cast<double>(a.x) - from.x;
            const double wz = static_cast<double>(a.z) - from.z;
            const double at = (wx * ez - wz * ex) / denominator;
            const double along = (wx * dz - wz * dx) / denominator;
            // Leaving: the polygon's centre lies on the side the line comes from.
            const Vec3& centre = current->GetCentre();
            const double centreSide = ex * (static_cast<double>(centre.z) - a.z) - ez * (centre.x - a.x);
            const double travelSide = ex * dz - ez * dx;
            if (centreSide * travelSide >= 0.0 || along < -1e-6 || along > 1.0 + 1e-6 ||
                at < travelled - slack) {
                continue;
            }
            bool better = at < exitAt - slack;
            if (!better && at <= exitAt + slack && exit != nullptr) {
                // Through a corner: the side whose neighbour holds the line just past the corner.
                const double past = at + probe;
                const Vec3 ahead(static_cast<float>(from.x + dx * past), from.y,
                                 static_cast<float>(from.z + dz * past));
                const NavPolygon* next = edge->GetOtherPolygon(current);
                better = next != nullptr && next->ContainsXZ(ahead, 0.01f);
            }
            if (better) {
                exit = edge;
                exitAt = at;
                exitAlong = along;
            }
        }
        const NavPolygon* next = exit != nullptr ? exit->GetOtherPolygon(current) : nullptr;
        if (exit == nullptr || exitAt > 1.0 + slack) {
            // The line ends here: the destination may lie on a side shared with the goal polygon.
            next = nullptr;
            for (const NavEdge* edge : current->GetEdges()) {
                if (edge->GetOtherPolygon(current) == goal &&
                    NavGeometry::DistanceXZ(
                        NavGeometry::ClosestPointOnSegmentXZ(to, edge->GetStart(), edge->GetEnd()), to) <
                        0.5f) {
                    exit = edge;
                    next = goal;
                    exitAt = 1.0;
                    exitAlong = NavGeometry::ClosestParameter(to, edge->GetStart(), edge->GetEnd());
                    break;
                }
            }
        }
        if (next == nullptr) {
            return false;  // the line leaves the water
        }
        if (exitAt <= travelled + slack &&
            std::find(chain.begin(), chain.end(), next->GetIndex()) != chain.end()) {
            return false;  // turning round a corner without getting on
        }
        if ((width > 0.0f && exit->GetWidth() < width) || !next->Admits(width, depth)) {
            return false;
        }
        // Half the agent's width from the outline where the line crosses.
        Vec3 left;
        Vec3 right;
        ShrinkEdge(mesh, *exit, margin, left, right);
        const float edgeLength = exit->GetLength();
        if (edgeLength > 0.0f) {
            const double lowest = NavGeometry::Distance(exit->GetStart(), left) / edgeLength;
            const double highest = NavGeometry::Distance(exit->GetStart(), right) / edgeLength;
            if (exitAlong < lowest - 1e-4 || exitAlong > highest + 1e-4) {
                return false;
            }
        }
        const double clamped = std::clamp(exitAt, 0.0, 1.0);
        edges.push_back(exit);
        points.emplace_back(static_cast<float>(from.x + dx * clamped),
                            exit->GetStart().y + (exit->GetEnd().y - exit->GetStart().y) *
                                                     static_cast<float>(std::clamp(exitAlong, 0.0, 1.0)),
                            static_cast<float>(from.z + dz * clamped));
        chain.push_back(next->GetIndex());
        travelled = std::max(travelled, exitAt);
        current = next;
    }
    return false;
}

bool PathSearch::Stale(const NavMesh& mesh, const Path& path, const PathSearchState& search) {
    return path._state == State::InProgress && (search.mesh != &mesh || search.serial != mesh.GetSerial());
}

bool PathSearch::CanResume(const NavMesh& mesh, const Path& path, const PathSearchState& search,
                           PathSearchKind kind) {
    return path._state == State::InProgress && search.kind == kind && search.mesh == &mesh &&
           search.serial == mesh.GetSerial();
}

namespace {

NavPolygon* Locate(const NavMesh& mesh, const Vec3& point, NavPolygon* hint) {
    if (hint != nullptr && mesh.Owns(hint) && NavMesh::IsPointInPolygon(point, hint)) {
        return hint;
    }
    NavPolygon* found = mesh.FindPolygon(point, -1.0f);
    if (found == nullptr) {
        // A point on the outline, a little outside after rounding, still counts.
        Vec3 closest;
        found = mesh.FindPolygon(point, -1.0f, &closest, 0.5f);
    }
    return found;
}

}  // namespace

PathSearchState* PathSearch::BeginSearch(const NavMesh& mesh, Path* path, ScratchLease& lease,
                                         State& answer) {
    if (path == nullptr) {
        answer = State::NotFound;
        return nullptr;
    }
    PathSearchState& search = lease.Get();
    if (Stale(mesh, *path, search)) {
        path->Reset();
        answer = path->_state = State::Clear;
        return nullptr;
    }
    return &search;
}

State PathSearch::LocateEnds(const NavMesh& mesh, Path& path, NavPolygon* startOverride, NavPolygon*& start,
                             NavPolygon*& goal) {
    start = startOverride != nullptr && mesh.Owns(startOverride)
                ? startOverride
                : Locate(mesh, path._start, path._startPolygon);
    if (start == nullptr) {
        return path._state = State::InvalidStart;
    }
    goal = Locate(mesh, path._destination, path._destinationPolygon);
    if (goal == nullptr || !goal->Admits(path._width, path._depth)) {
        return path._state = State::InvalidDest;
    }
    // Parts of the mesh that never join, or regions no way joins for an agent of this size: no search. (An
    // agent stranded where it does not fit may still sail out of its polygon: the regions cannot tell.)
    if (mesh._components[start->GetIndex()] != mesh._components[goal->GetIndex()] ||
        (start->Admits(path._width, path._depth) &&
         !mesh._reachability.MayConnect(mesh, start->GetRegion()->GetIndex(), goal->GetRegion()->GetIndex(),
                                        path._width, path._depth))) {
        return path._state = State::NotFound;
    }
    return State::OK;
}

void PathSearch::BeginPolygonSearch(const NavMesh& mesh, PathSearchState& search, PathSearchKind kind,
                                    bool restricted) {
    PathSearchNodes& nodes = search.polygons;
    Begin(search, kind, mesh, nodes, mesh._polygons.size());
    search.restricted = restricted;
    // A little length for far fewer expanded nodes inside regions (the nodes are string-pulled); through
    // a corridor's regions less, since the whole way is found at once; over the whole mesh plain A*.
    const float weight = !restricted                                ? 1.0f
                         : kind == PathSearchKind::CorridorPolygons ? NavMesh::kCorridorPolygonWeight
                                                                    : NavMesh::kRegionHeuristicWeight;
    search.weight = weight;
    if (restricted) {
        // The allowed regions stamped with this search's stamp: one look-up per step instead of a scan.
        if (search.regionAllowed.size() != mesh._regions.size() || nodes.stamp == 1) {
            search.regionAllowed.assign(mesh._regions.size(), 0);
        }
        for (int region : search.allowedRegions) {
            search.regionAllowed[region] = nodes.stamp;
        }
    }
    Relax(nodes, search.startPolygon->GetIndex(), 0.0f, -1, -1, search.from, search.to, weight);
}

State PathSearch::ExpandPolygons(const NavMesh& mesh, const Path& path, PathSearchState& search,
                                 SearchBudget& budget, int& expandedThisCall) {
    PathSearchNodes& nodes = search.polygons;
    const float width = path._width;
    const float depth = path._depth;
    const int goalIndex = search.goalPolygon->GetIndex();
    for (;;) {
        if (nodes.open.empty()) {
            if (!search.restricted) {
                return State::NotFound;
            }
            // The regions alone do not connect start and destination for this agent (a narrow or shallow
            // part inside a region): search the whole mesh instead.
            BeginPolygonSearch(mesh, search, search.kind, false);
        }
        if (budget.Exhausted(expandedThisCall)) {
            return State::InProgress;
        }
        const int current = PopOpen(nodes);
        if (current < 0) {
            continue;
        }
        ++search.expanded;
        ++expandedThisCall;
        if (current == goalIndex) {
            std::vector<int>& chain = search.chain;
            chain.clear();
            for (int node = current; node >= 0; node = nodes.records[node].parent) {
                chain.push_back(node);
            }
            std::reverse(chain.begin(), chain.end());
            search.crossingEdges.clear();
            for (std::size_t i = 1; i < chain.size(); ++i) {
                search.crossingEdges.push_back(mesh._edges[nodes.records[chain[i]].via]);
            }
            return State::OK;
        }
        const NavMesh::SearchPolygon& here = mesh._searchPolygons[current];
        const float costHere = nodes.records[current].cost;
        const Vec3 entryHere = nodes.records[current].entry;
        for (int l = here.firstLink; l < here.firstLink + here.linkCount; ++l) {
            const NavMesh::SearchLink& link = mesh._searchLinks[l];
            if (search.restricted && search.regionAllowed[link.region] != nodes.stamp) {
                continue;
            }
            if ((width > 0.0f && link.width < width) ||
                !NavMesh::LimitsAdmit(link.neighbourClearance, link.neighbourDepth, width, depth)) {
                continue;
            }
            Relax(nodes, link.neighbour, costHere + NavGeometry::Distance(entryHere, link.crossing), current,
                  link.edge, link.crossing, search.to, search.weight);
        }
    }
}

void PathSearch::EmitPolygonPath(const NavMesh& mesh, Path& path, PathSearchState& search, bool pulled) {
    for (int index : search.chain) {
        path._polygons.push_back(mesh._polygons[index]);
    }
    for (std::size_t i = 0; i < search.crossingEdges.size(); ++i) {
        path._nodes.push_back(*search.crossingEdges[i]);
        path._nodes.back().SetPolygon(mesh._polygons[search.chain[i + 1]]);
    }
    if (!pulled) {
        PlaceNodes(mesh, path, search);
        return;
    }
    for (std::size_t i = 0; i < path._nodes.size(); ++i) {
        path._nodes[i].SetPoint(search.funnelPoints[i + 1]);
    }
    ScoreNodes(path);
}

void PathSearch::KeepCorridor(const NavMesh& mesh, Path& path, const PathSearchState& search) {
    if (!path._corridor) {
        path._corridor = std::make_unique<PathCorridor>();
    }
    PathCorridor& corridor = *path._corridor;
    corridor.mesh = &mesh;
    corridor.serial = mesh.GetSerial();
    corridor.kept = true;
    corridor.width = path._width;
    corridor.depth = path._depth;
    corridor.chain = search.chain;
    corridor.edges = search.crossingEdges;
    corridor.places.clear();
    for (std::size_t i = 0; i < search.chain.size(); ++i) {
        corridor.places.emplace_back(search.chain[i], static_cast<int>(i));
    }
    std::sort(corridor.places.begin(), corridor.places.end());
}

bool PathSearch::FollowCorridor(const NavMesh& mesh, const Path& path, const NavPolygon* start,
                                const NavPolygon* goal, PathSearchState& search) {
    const PathCorridor* corridor = path._corridor.get();
    if (corridor == nullptr || !corridor->kept || corridor->mesh != &mesh ||
        corridor->serial != mesh.GetSerial() || corridor->width != path._width ||
        corridor->depth != path._depth) {
        return false;
    }
    const int to = corridor->PlaceOf(goal->GetIndex());
    // A start on a corner of the chain (a crossing point, often) lies in polygons off it too: the one of
    // the chain holding it farthest along counts.
    int from = corridor->PlaceOf(start->GetIndex());
    if (const std::vector<int>* cell = from < 0 ? mesh.GridCell(path._start) : nullptr) {
        for (int index : *cell) {
            const int place = corridor->PlaceOf(index);
            if (place > from && place <= to &&
                NavMesh::IsPointInPolygon(path._start, mesh._polygons[index])) {
                from = place;
            }
        }
    }
    if (from < 0 || to < from) {
        return false;
    }
    // A start on the edge to the next polygon of the chain (a crossing point, often) starts beyond it: string
    // pulling from a point on its first portal has no side to keep and may bend to the portal's far end.
    while (from < to && NavMesh::IsPointInPolygon(path._start, mesh._polygons[corridor->chain[from + 1]])) {
        ++from;
    }
    search.chain.assign(corridor->chain.begin() + from, corridor->chain.begin() + to + 1);
    search.crossingEdges.assign(corridor->edges.begin() + from, corridor->edges.begin() + to);
    return true;
}

State PathSearch::Polygons(const NavMesh& mesh, Path* path, NavPolygon* startOverride, bool restricted) {
    State answer = State::NotFound;
    ScratchLease lease(mesh, path);
    PathSearchState* begun = BeginSearch(mesh, path, lease, answer);
    if (begun == nullptr) {
        return answer;
    }
    PathSearchState& search = *begun;
    if (!CanResume(mesh, *path, search, PathSearchKind::Polygons)) {
        path->Reset();
        NavPolygon* start = nullptr;
        NavPolygon* goal = nullptr;
        const State ends = LocateEnds(mesh, *path, startOverride, start, goal);
        if (ends != State::OK) {
            return ends;
        }
        // A leg of the corridor just found is that part of its chain; points in sight are joined straight.
        if ((restricted && FollowCorridor(mesh, *path, start, goal, search)) ||
            WalkStraight(mesh, path->_start, path->_destination, path->_width, path->_depth, start, goal,
                         search.chain, search.crossingEdges, search.crossingPoints)) {
            EmitPolygonPath(mesh, *path, search);
            path->_expandedNodes = static_cast<int>(search.chain.size());
            search.kind = PathSearchKind::None;
            return path->_state = State::OK;
        }
        search.startPolygon = start;
        search.goalPolygon = goal;
        search.expanded = 0;
        // The start may sit on a region border: every region holding it counts as its own.
        search.allowedRegions.assign({start->GetRegion()->GetIndex(), goal->GetRegion()->GetIndex()});
        const std::vector<int>* cell =
            start->ContainsXZ(path->_start, -0.05f) ? nullptr : mesh.GridCell(path->_start);
        if (cell != nullptr) {
            for (int index : *cell) {
                const NavPolygon* other = mesh._polygons[index];
                const int otherRegion = other->GetRegion()->GetIndex();
                if (std::find(search.allowedRegions.begin(), search.allowedRegions.end(), otherRegion) ==
                        search.allowedRegions.end() &&
                    NavMesh::IsPointInPolygon(path->_start, other)) {
                    search.allowedRegions.push_back(otherRegion);
                }
            }
        }
        search.from = path->_start;
        search.to = path->_destination;
        BeginPolygonSearch(mesh, search, PathSearchKind::Polygons, restricted);
    }
    SearchBudget budget(path->_timeBudget);
    int expandedThisCall = 0;
    const State result = ExpandPolygons(mesh, *path, search, budget, expandedThisCall);
    path->_expandedNodes = search.expanded;
    if (result == State::InProgress) {
        return path->_state = State::InProgress;
    }
    search.kind = PathSearchKind::None;
    if (result == State::OK) {
        EmitPolygonPath(mesh, *path, search);
    }
    return path->_state = result;
}

void PathSearch::BeginPortalSearch(const NavMesh& mesh, const Path& path, PathSearchState& search,
                                   NavPolygon* start, NavPolygon* goal) {
    const std::size_t portalCount = mesh._portals.size();
    PathSearchNodes& nodes = search.portals;
    // Portal sides, then the start and the goal.
    Begin(search, PathSearchKind::Corridor, mesh, nodes, 2 * portalCount + 2);
    // Stamps restarted (a new size, or the counter wrapped) leave old marks that could match again.
    if (search.portalChecked.size() != portalCount || nodes.stamp == 1) {
        search.portalChecked.assign(portalCount, 0);
        search.portalPassable.assign(portalCount, 0);
    }
    search.startPolygon = start;
    search.goalPolygon = goal;
    search.expanded = 0;
    Relax(nodes, static_cast<int>(2 * portalCount), 0.0f, -1, -1, path._start, path._destination,
          NavMesh::kCorridorHeuristicWeight);
}

State PathSearch::SearchPortals(const NavMesh& mesh, const Path& path, PathSearchState& search,
                                SearchBudget& budget, int& expandedThisCall) {
    PathSearchNodes& nodes = search.portals;
    const std::vector<NavPortal>& portals = mesh._portals;
    const int startNode = 2 * static_cast<int>(portals.size());
    const int goalNode = startNode + 1;
    const float width = path._width;
    const float depth = path._depth;
    // A portal lets the agent through when one of its edges does.
    auto passable = [&](int portal) {
        if (search.portalChecked[portal] != nodes.stamp) {
            search.portalChecked[portal] = nodes.stamp;
            bool through = false;
            for (int e = mesh._portalPassageFirst[portal]; e < mesh._portalPassageFirst[portal + 1]; ++e) {
                if (mesh._portalPassages[e].Admits(width, depth)) {
                    through = true;
                    break;
                }
            }
            search.portalPassable[portal] = through ? 1 : 0;
        }
        return search.portalPassable[portal] != 0;
    };
    const NavRegion* goalRegion = search.goalPolygon->GetRegion();
    const NavRegion* startRegion = search.startPolygon->GetRegion();
    // Where a portal is crossed on the way from a point towards the destination, as far as the search
    // needs it: on the chord between the portal's ends. Measured between portal middles, a long portal
    // (a region's side across open water) would make a detour through small regions along a shore look
    // shorter than the straight way.
    auto crossingOf = [&](int portal, const Vec3& from) {
        return NavGeometry::ShortestWayCrossing(portals[portal].ends[0], portals[portal].ends[1], from,
                                                path._destination);
    };
    for (;;) {
        if (nodes.open.empty()) {
            return State::NotFound;
        }
        if (budget.Exhausted(expandedThisCall)) {
            return State::InProgress;
        }
        const int current = PopOpen(nodes);
        if (current < 0) {
            return State::NotFound;
        }
        ++search.expanded;
        ++expandedThisCall;
        if (current == goalNode) {
            break;
        }
        const float cost = nodes.records[current].cost;
        if (current == startNode) {
            for (int portal : startRegion->GetPortals()) {
                if (!passable(portal)) {
                    continue;
                }
                const NavPortalSide entered{portal,
                                            portals[portal].regions[0] == startRegion->GetIndex() ? 1 : 0};
                const Vec3 entry = crossingOf(portal, path._start);
                Relax(nodes, entered.Node(), cost + NavGeometry::Distance(path._start, entry), current,
                      portal, entry, path._destination, NavMesh::kCorridorHeuristicWeight);
            }
            continue;
        }
        const NavPortalSide here = NavPortalSide::OfNode(current);
        const NavRegion* region = mesh._regions[portals[here.portal].regions[here.side]];
        const Vec3& at = nodes.records[current].entry;
        if (region == goalRegion) {
            Relax(nodes, goalNode, cost + NavGeometry::Distance(at, path._destination), current, -1,
                  path._destination, path._destination, NavMesh::kCorridorHeuristicWeight);
        }
        for (const NavPortalLink& link :
             region->GetPortalLinks()[mesh._portalSlots[here.portal][here.side]]) {
            if (!link.Admits(width, depth) || !passable(link.portal)) {
                continue;
            }
            const Vec3 entry = crossingOf(link.portal, at);
            Relax(nodes, link.entered, cost + NavGeometry::Distance(at, entry), current, link.portal, entry,
                  path._destination, NavMesh::kCorridorHeuristicWeight);
        }
    }
    // Portal sides crossed, in order.
    std::vector<int>& crossed = search.crossed;
    crossed.clear();
    for (int node = nodes.records[goalNode].parent; node >= 0 && node != startNode;
         node = nodes.records[node].parent) {
        crossed.push_back(node);
    }
    std::reverse(crossed.begin(), crossed.end());
    return State::OK;
}

void PathSearch::BeginCorridorPolygons(const NavMesh& mesh, const Path& path, PathSearchState& search) {
    // The regions the portal search crossed and their neighbours, searched as one: the crossings then lie
    // on the shortest line through them (shores and islands inside the regions included), and a shorter
    // way through a neighbour, which the portal search's estimate of each crossing can miss, is still found.
    std::vector<int>& regions = search.allowedRegions;
    regions.assign(1, search.startPolygon->GetRegion()->GetIndex());
    for (int node : search.crossed) {
        const NavPortalSide side = NavPortalSide::OfNode(node);
        regions.push_back(mesh._portals[side.portal].regions[side.side]);
    }
    const std::size_t corridor = regions.size();
    for (std::size_t i = 0; i < corridor; ++i) {
        for (const NavRegion* next : mesh._regions[regions[i]]->GetNeighbourRegions()) {
            regions.push_back(next->GetIndex());
        }
    }
    // Searched from the end lower in x (then z) whichever way the path goes: both directions take the
    // same chain, so a route is sailed on the same line there and back.
    const Vec3& a = path._start;
    const Vec3& b = path._destination;
    search.reversed = b.x < a.x || (b.x == a.x && b.z < a.z);
    search.from = search.reversed ? b : a;
    search.to = search.reversed ? a : b;
    if (search.reversed) {
        std::swap(search.startPolygon, search.goalPolygon);
    }
    BeginPolygonSearch(mesh, search, PathSearchKind::CorridorPolygons, true);
}

void PathSearch::EmitRegionCrossings(const NavMesh& mesh, Path& path, const PathSearchState& search) {
    for (std::size_t i = 0; i < search.crossingEdges.size(); ++i) {
        const NavPolygon* left = mesh._polygons[search.chain[i]];
        NavPolygon* entered = mesh._polygons[search.chain[i + 1]];
        if (left->GetRegion() == entered->GetRegion()) {
            continue;
        }
        NavEdge node = *search.crossingEdges[i];
        node.SetPolygon(entered);
        node.SetPoint(search.crossingPoints[i]);
        path._nodes.push_back(node);
    }
    // A leg shorter than a ship's turn is no leg of its own (nor is a region touched only at a corner): the
    // agent heads for the crossing after it (the searches inside the regions follow the corridor's
    // polygons through it).
    std::size_t kept = 0;
    for (std::size_t i = 0; i < path._nodes.size(); ++i) {
        if (i + 1 < path._nodes.size() &&
            NavGeometry::Distance(path._nodes[i].GetPoint(), path._nodes[i + 1].GetPoint()) < kShortLeg) {
            continue;
        }
        path._nodes[kept++] = path._nodes[i];
    }
    path._nodes.resize(kept);
    ScoreNodes(path);
}

State PathSearch::Corridor(const NavMesh& mesh, Path* path) {
    State answer = State::NotFound;
    ScratchLease lease(mesh, path);
    PathSearchState* begun = BeginSearch(mesh, path, lease, answer);
    if (begun == nullptr) {
        return answer;
    }
    PathSearchState& search = *begun;
    if (!CanResume(mesh, *path, search, PathSearchKind::Corridor) &&
        !CanResume(mesh, *path, search, PathSearchKind::CorridorPolygons)) {
        path->Reset();
        if (path->_corridor) {
            path->_corridor->kept = false;  // the legs of an older corridor are no guide to this one
        }
        NavPolygon* start = nullptr;
        NavPolygon* goal = nullptr;
        const State ends = LocateEnds(mesh, *path, nullptr, start, goal);
        if (ends != State::OK) {
            return ends;
        }
        if (start->GetRegion() == goal->GetRegion()) {
            return path->_state = State::OK;
        }
        if (WalkStraight(mesh, path->_start, path->_destination, path->_width, path->_depth, start, goal,
                         search.chain, search.crossingEdges, search.crossingPoints)) {
            // In sight of each other: the corridor is the regions the line runs through.
            KeepCorridor(mesh, *path, search);
            EmitRegionCrossings(mesh, *path, search);
            path->_expandedNodes = static_cast<int>(search.chain.size());
            search.kind = PathSearchKind::None;
            return path->_state = State::OK;
        }
        bool pulled = false;
        if (LookUpCorridor(mesh, *path, search, start, goal, pulled)) {
            EmitCorridorChain(mesh, *path, search, pulled);
            path->_expandedNodes = static_cast<int>(search.chain.size());
            search.kind = PathSearchKind::None;
            return path->_state = State::OK;
        }
        BeginPortalSearch(mesh, *path, search, start, goal);
    }
    SearchBudget budget(path->_timeBudget);
    int expandedThisCall = 0;
    State result = State::OK;
    if (search.kind == PathSearchKind::Corridor) {
        result = SearchPortals(mesh, *path, search, budget, expandedThisCall);
        if (result == State::OK) {
            BeginCorridorPolygons(mesh, *path, search);
        }
    }
    if (result == State::OK) {
        result = ExpandPolygons(mesh, *path, search, budget, expandedThisCall);
    }
    path->_expandedNodes = search.expanded;
    if (result == State::InProgress) {
        return path->_state = State::InProgress;
    }
    search.kind = PathSearchKind::None;
    if (result != State::OK) {
        return path->_state = result;
    }
    if (search.reversed) {
        std::reverse(search.chain.begin(), search.chain.end());
        std::reverse(search.crossingEdges.begin(), search.crossingEdges.end());
    }
    EmitCorridorChain(mesh, *path, search);
    return path->_state = State::OK;
}

void PathSearch::EmitCorridorChain(const NavMesh& mesh, Path& path, PathSearchState& search, bool pulled) {
    // The chain's nodes on the string-pulled line; the region borders among them are the corridor's.
    EmitPolygonPath(mesh, path, search, pulled);
    KeepCorridor(mesh, path, search);
    search.crossingPoints.clear();
    for (const NavEdge& node : path._nodes) {
        search.crossingPoints.push_back(node.GetPoint());
    }
    path._nodes.clear();
    path._polygons.clear();
    EmitRegionCrossings(mesh, path, search);
}

bool PathSearch::LookUpCorridor(const NavMesh& mesh, const Path& path, PathSearchState& search,
                                const NavPolygon* start, const NavPolygon* goal, bool& pulled) {
    // Neighbouring regions are searched: on a short way the table's steps between edge middles weigh more
    // than on a long one.
    const std::vector<NavRegion*>& next = start->GetRegion()->GetNeighbourRegions();
    if (std::find(next.begin(), next.end(), goal->GetRegion()) != next.end()) {
        return false;
    }
    // Meshes of few regions are not worth a table unless prepared: their portal search is short. The
    // tables grow by one slice a frame: a crowd starting its searches together must not stall a frame.
    NavEntranceTable& table = mesh.EntranceTable();
    if (!table.IsReady(mesh, path._width, path._depth) &&
        (mesh._regions.size() < kTableMinRegions ||
         !table.TakeSlice(CoreEngine::Instance().GetFrameCount()) ||
         !table.Build(mesh, path._width, path._depth, kTableSlice, false))) {
        return false;
    }
    // From the end lower in x (then z), as the polygon search: a route and its way back take one chain.
    const Vec3& a = path._start;
    const Vec3& b = path._destination;
    const bool reversed = b.x < a.x || (b.x == a.x && b.z < a.z);
    const bool found = reversed ? table.Route(mesh, path._width, path._depth, b, goal, a, start, search.chain,
                                              search.crossingEdges)
                                : table.Route(mesh, path._width, path._depth, a, start, b, goal, search.chain,
                                              search.crossingEdges);
    if (!found) {
        return false;
    }
    CutLoops(mesh, search);
    pulled = StraightenChain(mesh, reversed ? b : a, reversed ? a : b, path._width, path._depth, search);
    if (reversed) {
        std::reverse(search.chain.begin(), search.chain.end());
        std::reverse(search.crossingEdges.begin(), search.crossingEdges.end());
        // The same line the other way: crossing the same portals at the same points.
        std::reverse(search.funnelPoints.begin(), search.funnelPoints.end());
    }
    return true;
}

void PathSearch::CutLoops(const NavMesh& mesh, PathSearchState& search) {
    std::vector<int>& chain = search.chain;
    std::vector<const NavEdge*>& edges = search.crossingEdges;
    std::vector<int>& place = search.chainPlace;
    if (chain.empty()) {
        return;
    }
    if (place.size() != mesh._polygons.size()) {
        place.assign(mesh._polygons.size(), -1);
    }
    std::size_t kept = 0;
    for (std::size_t k = 0; k < chain.size(); ++k) {
        const int polygon = chain[k];
        const int seen = place[polygon];
        if (seen >= 0 && static_cast<std::size_t>(seen) < kept && chain[seen] == polygon) {
            // Back where the chain was: what it did since is a loop.
            kept = static_cast<std::size_t>(seen) + 1;
            continue;
        }
        if (kept > 0) {
            edges[kept - 1] = edges[k - 1];
        }
        chain[kept] = polygon;
        place[polygon] = static_cast<int>(kept);
        ++kept;
    }
    // (A place left by a polygon cut out is told apart by the check of the chain above.)
    for (std::size_t k = 0; k < chain.size(); ++k) {
        place[chain[k]] = -1;
    }
    chain.resize(kept);
    edges.resize(kept - 1);
}

void PathSearch::PullChain(const NavMesh& mesh, const Vec3& from, const Vec3& to, float width,
                           PathSearchState& search) {
    const std::size_t count = search.crossingEdges.size();
    const float margin = std::max(0.0f, 0.5f * width);
    search.funnelLefts.resize(count + 2);
    search.funnelRights.resize(count + 2);
    search.funnelLefts[0] = search.funnelRights[0] = from;
    for (std::size_t i = 0; i < count; ++i) {
        SetFunnelPortal(mesh, *search.crossingEdges[i], margin, mesh._polygons[search.chain[i]]->GetCentre(),
                        search.funnelLefts[i + 1], search.funnelRights[i + 1]);
    }
    search.funnelLefts[count + 1] = search.funnelRights[count + 1] = to;
    PullString(search);
}

bool PathSearch::InnerCorner(const NavMesh& mesh, const PathSearchState& search,
                             const PathSearchCorner& corner) {
    if (corner.portal < 1 || static_cast<std::size_t>(corner.portal) > search.crossingEdges.size()) {
        return false;
    }
    const NavEdge& edge = *search.crossingEdges[static_cast<std::size_t>(corner.portal) - 1];
    for (int end = 0; end < 2; ++end) {
        const Vec3& vertex = edge.GetVertex(end);
        if (std::fabs(vertex.x - corner.point.x) < 1e-4f && std::fabs(vertex.z - corner.point.z) < 1e-4f) {
            return !mesh.IsOutlineVertex(edge.GetVertexIndex(end));
        }
    }
    return false;
}

bool PathSearch::StraightenChain(const NavMesh& mesh, const Vec3& from, const Vec3& to, float width,
                                 float depth, PathSearchState& search) {
    std::vector<int>& chain = search.chain;
    std::vector<const NavEdge*>& edges = search.crossingEdges;
    for (int pass = 0; pass < kStraightenPasses; ++pass) {
        PullChain(mesh, from, to, width, search);
        search.straightenCorners = search.funnelCorners;
        const std::vector<PathSearchCorner>& corners = search.straightenCorners;
        bool changed = false;
        // From the far end back, so the chain before a splice keeps its places.
        for (int k = static_cast<int>(corners.size()) - 2; k >= 1; --k) {
            // A corner the line hardly bends at is not worth a walk.
            const float detour = NavGeometry::Distance(corners[k - 1].point, corners[k].point) +
                                 NavGeometry::Distance(corners[k].point, corners[k + 1].point) -
                                 NavGeometry::Distance(corners[k - 1].point, corners[k + 1].point);
            if (detour < kStraightenDetour || !InnerCorner(mesh, search, corners[k])) {
                continue;
            }
            // The polygon beyond the portal of the corner before, and the one ahead of the portal after.
            const int first = corners[k - 1].portal;
            const int last = corners[k + 1].portal - 1;
            if (first > last || !WalkStraight(mesh, corners[k - 1].point, corners[k + 1].point, width, depth,
                                              mesh._polygons[chain[first]], mesh._polygons[chain[last]],
                                              search.walkChain, search.walkEdges, search.walkPoints)) {
                continue;
            }
            chain.erase(chain.begin() + first, chain.begin() + last + 1);
            chain.insert(chain.begin() + first, search.walkChain.begin(), search.walkChain.end());
            edges.erase(edges.begin() + first, edges.begin() + last);
            edges.insert(edges.begin() + first, search.walkEdges.begin(), search.walkEdges.end());
            changed = true;
            --k;  // the corner before is an end of this walk
        }
        if (!changed) {
            return true;
        }
        CutLoops(mesh, search);
    }
    return false;
}

void PathSearch::PlaceNodes(const NavMesh& mesh, Path& path) {
    if (path._nodes.empty() || path._polygons.size() != path._nodes.size() + 1) {
        return;
    }
    ScratchLease lease(mesh, &path);
    PlaceNodes(mesh, path, lease.Get());
}

void PathSearch::PlaceNodes(const NavMesh& mesh, Path& path, PathSearchState& scratch) {
    const std::size_t count = path._nodes.size();
    if (count == 0 || path._polygons.size() != count + 1) {
        return;
    }
    const float margin = std::max(0.0f, 0.5f * path._width);
    // Portals seen in the direction of travel: the start, each crossed edge, the destination; the lists
    // are the scratch's, so repeated searches do not allocate.
    scratch.funnelLefts.resize(count + 2);
    scratch.funnelRights.resize(count + 2);
    scratch.funnelLefts[0] = scratch.funnelRights[0] = path._start;
    for (std::size_t i = 0; i < count; ++i) {
        SetFunnelPortal(mesh, path._nodes[i], margin, path._polygons[i]->GetCentre(),
                        scratch.funnelLefts[i + 1], scratch.funnelRights[i + 1]);
    }
    scratch.funnelLefts[count + 1] = scratch.funnelRights[count + 1] = path._destination;
    PullString(scratch);
    for (std::size_t i = 0; i < count; ++i) {
        path._nodes[i].SetPoint(scratch.funnelPoints[i + 1]);
    }
    ScoreNodes(path);
}

void PathSearch::ScoreNodes(Path& path) {
    float travelled = 0.0f;
    Vec3 previous = path._start;
    for (NavEdge& node : path._nodes) {
        travelled += NavGeometry::Distance(previous, node.GetPoint());
        node.SetScores(travelled, NavGeometry::Distance(node.GetPoint(), path._destination));
        previous = node.GetPoint();
    }
}

void PathSearch::SetFunnelPortal(const NavMesh& mesh, const NavEdge& edge, float margin, const Vec3& behind,
                                 Vec3& left, Vec3& right) {
    ShrinkEdge(mesh, edge, margin, left, right);
    // The polygon left behind lies to the right of left → right.
    if (NavGeometry::CrossXZ(left, right, behind) > 0.0f) {
        std::swap(left, right);
    }
}

void PathSearch::PullString(PathSearchState& scratch) {
    const std::vector<Vec3>& lefts = scratch.funnelLefts;
    const std::vector<Vec3>& rights = scratch.funnelRights;
    std::vector<PathSearchCorner>& corners = scratch.funnelCorners;
    const int portalCount = static_cast<int>(lefts.size());
    const Vec3 start = lefts.front();
    const Vec3 destination = lefts.back();

    // String pulling through the portals: corners of the shortest line, with the portal each lies on.
    corners.assign(1, {start, 0});
    Vec3 apex = start;
    Vec3 left = lefts[0];
    Vec3 right = rights[0];
    int apexIndex = 0;
    int leftIndex = 0;
    int rightIndex = 0;
    auto same = [](const Vec3& a, const Vec3& b) {
        const float dx = b.x - a.x;
        const float dz = b.z - a.z;
        return dx * dx + dz * dz < 1e-10f;
    };
    for (int i = 1; i < portalCount; ++i) {
        const Vec3& newLeft = lefts[i];
        const Vec3& newRight = rights[i];
        if (NavGeometry::CrossXZ(apex, right, newRight) >= 0.0f) {
            if (same(apex, right) || NavGeometry::CrossXZ(apex, left, newRight) < 0.0f) {
                right = newRight;
                rightIndex = i;
            } else {
                corners.push_back({left, leftIndex});
                apex = left;
                apexIndex = leftIndex;
                right = left = apex;
                rightIndex = leftIndex = apexIndex;
                i = apexIndex;
                continue;
            }
        }
        if (NavGeometry::CrossXZ(apex, left, newLeft) <= 0.0f) {
            if (same(apex, left) || NavGeometry::CrossXZ(apex, right, newLeft) > 0.0f) {
                left = newLeft;
                leftIndex = i;
            } else {
                corners.push_back({right, rightIndex});
                apex = right;
                apexIndex = rightIndex;
                left = right = apex;
                leftIndex = rightIndex = apexIndex;
                i = apexIndex;
                continue;
            }
        }
    }
    corners.push_back({destination, portalCount - 1});

    // Each portal's point is where the line crosses it.
    std::vector<Vec3>& points = scratch.funnelPoints;
    points.resize(static_cast<std::size_t>(portalCount));
    points.front() = start;
    points.back() = destination;
    std::size_t corner = 0;
    for (int portal = 1; portal + 1 < portalCount; ++portal) {
        while (corner + 1 < corners.size() && corners[corner + 1].portal <= portal) {
            ++corner;
        }
        Vec3& point = points[static_cast<std::size_t>(portal)];
        if (corners[corner].portal == portal) {
            point = corners[corner].point;
            continue;
        }
        const Vec3& a = corners[corner].point;
        const Vec3& b = corners[corner + 1].point;
        float s = 0.0f;
        float t = 0.0f;
        if (NavGeometry::SegmentsCrossXZ(a, b, lefts[portal], rights[portal], s, t)) {
            point = lefts[portal] + (rights[portal] - lefts[portal]) * std::clamp(t, 0.0f, 1.0f);
        } else {
            point = NavGeometry::ClosestPointOnSegmentXZ((a + b) * 0.5f, lefts[portal], rights[portal]);
        }
    }
}

}  // namespace Core
