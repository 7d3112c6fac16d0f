/*
 * Precomputes, for each agent size, the shortest ways between the navigation mesh's entrance
 * edges, so Route can join regions by table lookup. Index numbers the entrance edges as nodes and
 * lays out one polygon tree per entrance slot of each region. Build works in budgeted slices. Per
 * region, it grows those trees with Dijkstra's method and turns them into arcs between the
 * region's entrances. It then runs Dijkstra from every node over the arcs into rows of distances
 * and first steps. Tables of several sizes are kept while they fit kMemoryBound, and all are
 * dropped when the mesh serial changes.
 */
#include "Core/NavEntranceTable.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <functional>
#include <tuple>
#include <utility>

#include "Core/NavGeometry.h"
#include "Core/NavMesh.h"

namespace Core {
namespace {

/// Sentinel of an unreached table entry's first step.
constexpr std::uint16_t kNoStep = 0xFFFF;

using Queued = std::pair<float, int>;

// Min-heap on (cost, node) through std::greater: Pop returns the smallest cost, and among equal
// costs the smaller node.
void Push(std::vector<Queued>& heap, float cost, int node) {
    heap.emplace_back(cost, node);
    std::push_heap(heap.begin(), heap.end(), std::greater<>{});
}

Queued Pop(std::vector<Queued>& heap) {
    std::pop_heap(heap.begin(), heap.end(), std::greater<>{});
    const Queued top = heap.back();
    heap.pop_back();
    return top;
}

/// The size an agent's tables are kept under: its own width and draught, with every point agent (width 0
/// or less) and every agent without a draught alike.
std::pair<float, float> SizeOf(float width, float depth) {
    // Width is clamped up to 0 and depth down to 0, so width −1 with depth 3 shares the tables of
    // width 0 with depth 0.
    return {std::max(width, 0.0f), std::min(depth, 0.0f)};
}

}  // namespace

NavEntranceTable::Vec3 NavEntranceTable::Middle(const NavEdge& edge) {
    return edge.GetMidpoint();
}

// Tables built for an older mesh serial never count as ready, even before Build clears them.
bool NavEntranceTable::IsReady(const NavMesh& mesh, float width, float depth) const {
    if (mesh.GetSerial() != _serial) {
        return false;
    }
    const Tables* tables = Find(width, depth);
    return tables != nullptr && tables->ready;
}

NavEntranceTable::Tables* NavEntranceTable::Find(float width, float depth) {
    const auto [w, d] = SizeOf(width, depth);
    for (Tables& tables : _sizes) {
        if (tables.width == w && tables.depth == d) {
            return &tables;
        }
    }
    return nullptr;
}

const NavEntranceTable::Tables* NavEntranceTable::Find(float width, float depth) const {
    return const_cast<NavEntranceTable*>(this)->Find(width, depth);
}

void NavEntranceTable::Clear() {
    _sizes.clear();
    _indexed = false;
    _tooLarge = false;
}

// Grants one slice per frame number: TakeSlice(7) twice returns true, then false, while frame 0 is
// always granted.
bool NavEntranceTable::TakeSlice(std::uint64_t frame) {
    if (frame != 0 && frame == _sliceFrame) {
        return false;
    }
    _sliceFrame = frame;
    return true;
}

std::size_t NavEntranceTable::HeldBytes() const {
    std::size_t bytes = 0;
    for (const Tables& tables : _sizes) {
        // Counts capacity, so a size's rows count in full from the moment they are reserved, not
        // as they fill.
        bytes += tables.treeCost.capacity() * sizeof(float) + tables.treeLink.capacity() * sizeof(int) +
                 tables.arcFirst.capacity() * sizeof(int) + tables.arcNode.capacity() * sizeof(int) +
                 tables.arcCost.capacity() * sizeof(float) + tables.distance.capacity() * sizeof(float) +
                 tables.firstStep.capacity() * sizeof(std::uint16_t) +
                 tables.pendingArcs.capacity() * sizeof(Arc);
    }
    return bytes;
}

// Must run before any tree or row work: it fixes the node numbers, region slots, local polygon
// indices and tree layout that the tables of every size share.
void NavEntranceTable::Index(const NavMesh& mesh) {
    const std::vector<NavEdge*>& meshEdges = mesh.GetNavEdges();
    _nodeOfEdge.assign(meshEdges.size(), -1);
    _edgeOfNode.clear();
    // A portal's edges numbered together: the table entries a query reads for one region lie in few runs.
    auto number = [&](const NavEdge* edge) {
        // An entrance edge is listed by both its regions and possibly by a portal; only its first
        // sighting numbers it.
        if (_nodeOfEdge[edge->GetIndex()] < 0) {
            _nodeOfEdge[edge->GetIndex()] = static_cast<int>(_edgeOfNode.size());
            _edgeOfNode.push_back(edge->GetIndex());
        }
    };
    for (const NavPortal& portal : mesh.GetPortals()) {
        for (const NavEdge* edge : portal.edges) {
            number(edge);
        }
    }
    const std::vector<NavRegion*>& regions = mesh.GetRegions();
    for (const NavRegion* region : regions) {
        for (const NavEdge* edge : region->GetEntranceEdges()) {
            number(edge);
        }
    }
    _nodeCount = _edgeOfNode.size();
    _regionsOfNode.resize(_nodeCount);
    _middleOfNode.resize(_nodeCount);
    for (std::size_t node = 0; node < _nodeCount; ++node) {
        const NavEdge* edge = meshEdges[_edgeOfNode[node]];
        _regionsOfNode[node] = {edge->GetPolygon(0)->GetRegion()->GetIndex(),
                                edge->GetPolygon(1)->GetRegion()->GetIndex()};
        _middleOfNode[node] = Middle(*edge);
    }
    _slots.assign(regions.size(), {});
    _slotOfNode.assign(_nodeCount, {-1, -1});
    _treeFirst.assign(regions.size() + 1, 0);
    _localIndex.assign(mesh.GetPolygons().size(), -1);
    std::size_t tree = 0;
    for (const NavRegion* region : regions) {
        const int r = region->GetIndex();
        for (const NavEdge* edge : region->GetEntranceEdges()) {
            const int node = _nodeOfEdge[edge->GetIndex()];
            // Records which of the node's two sides lies in this region and the slot index the
            // node gets in this region's list.
            _slotOfNode[node][_regionsOfNode[node][0] == r ? 0 : 1] = static_cast<int>(_slots[r].size());
            _slots[r].push_back(node);
        }
        const std::vector<NavPolygon*>& polygons = region->GetPolygons();
        for (std::size_t i = 0; i < polygons.size(); ++i) {
            // A polygon's local index within its region is its position inside every tree of that
            // region.
            _localIndex[polygons[i]->GetIndex()] = static_cast<int>(i);
        }
        _treeFirst[r] = tree;
        // Each slot owns one tree with an entry per region polygon: a region with 3 slots and 10
        // polygons takes 30 entries from _treeFirst[r].
        tree += _slots[r].size() * polygons.size();
    }
    _treeFirst[regions.size()] = tree;
    _treeSize = tree;
    _indexed = true;
}

int NavEntranceTable::SlotOf(int node, int region) const {
    return _slotOfNode[node][_regionsOfNode[node][0] == region ? 0 : 1];
}

// Advances one size's tables by about `work` units and reports whether they are complete; callers
// repeat it until it returns true. With makeRoom false, it never evicts other sizes.
bool NavEntranceTable::Build(const NavMesh& mesh, float width, float depth, long work, bool makeRoom) {
    if (mesh.GetSerial() != _serial) {
        Clear();
        _serial = mesh.GetSerial();
    }
    if (!_indexed) {
        // Too many entrance edges for the table: known from the regions' lists, before anything is numbered.
        std::size_t entrances = 0;
        for (const NavRegion* region : mesh.GetRegions()) {
            entrances += region->GetEntranceEdges().size();
        }
        entrances /= 2;
        // The node count must stay below kNoStep so that 16-bit first steps fit beside the
        // sentinel. The product estimates the rows: 1000 entrances need 1000 × 1000 × 6 =
        // 6,000,000 bytes.
        _tooLarge = entrances == 0 || entrances >= kNoStep ||
                    entrances * entrances * (sizeof(float) + sizeof(std::uint16_t)) > kMemoryBound;
        if (!_tooLarge) {
            Index(mesh);
        }
        // Marked as indexed even when too large, so the count is not redone until the serial
        // changes.
        _indexed = true;
    }
    if (_tooLarge) {
        return false;
    }
    Tables* tables = Find(width, depth);
    // Moves this size to the back, keeping _sizes ordered from least to most recently worked on;
    // the pointer is then retaken, because rotate moved the element.
    if (tables != nullptr && tables != &_sizes.back()) {
        // The most recently worked on last: the first to make room is the one asked about longest ago.
        std::rotate(_sizes.begin() + (tables - _sizes.data()), _sizes.begin() + (tables - _sizes.data()) + 1,
                    _sizes.end());
        tables = &_sizes.back();
    }
    if (tables == nullptr) {
        // Trees need a float cost and an int link per entry; rows need a float and a 16-bit step
        // per node pair.
        const std::size_t bytes = _treeSize * (sizeof(float) + sizeof(int)) +
                                  _nodeCount * _nodeCount * (sizeof(float) + sizeof(std::uint16_t));
        if (_nodeCount == 0 || _nodeCount >= kNoStep || bytes > kMemoryBound) {
            return false;
        }
        // Without makeRoom, a size that does not fit beside the existing ones is refused instead
        // of evicting them.
        if (!makeRoom && HeldBytes() + bytes > kMemoryBound) {
            return false;
        }
        // The sizes asked about longest ago make room.
        while (!_sizes.empty() && HeldBytes() + bytes > kMemoryBound) {
            _sizes.erase(_sizes.begin());
        }
        Tables fresh;
        std::tie(fresh.width, fresh.depth) = SizeOf(width, depth);
        fresh.treeCost.assign(_treeSize, FLT_MAX);
        fresh.treeLink.assign(_treeSize, -1);
        // Rows are appended as they are built: memory is touched only as the work goes on.
        fresh.distance.reserve(_nodeCount * _nodeCount);
        fresh.firstStep.reserve(_nodeCount * _nodeCount);
        _sizes.push_back(std::move(fresh));
        tables = &_sizes.back();
    }
    const int regionCount = static_cast<int>(mesh.GetRegions().size());
    // Each pass does one region (trees, then arcs) or one row and charges its settled count; a
    // pass may overrun the remaining budget, which only decides when the loop stops.
    while (!tables->ready && work > 0) {
        if (tables->regionsDone < regionCount) {
            const int region = tables->regionsDone++;
            work -= BuildTrees(mesh, *tables, region) + AddArcs(mesh, *tables, region);
            // Arcs are filed only after every region has added its own, because the rows read the
            // arcs of all regions.
            if (tables->regionsDone == regionCount) {
                FinishArcs(*tables);
            }
        } else if (tables->rowsDone < static_cast<int>(_nodeCount)) {
            // Rows must be built in node order: BuildRow appends at the end of distance, so node
            // n's row starts at n × node count.
            work -= BuildRow(*tables, tables->rowsDone++);
        } else {
            tables->ready = true;
        }
    }
    if (!tables->ready && tables->rowsDone == static_cast<int>(_nodeCount) &&
        tables->regionsDone == regionCount) {
        tables->ready = true;
    }
    return tables->ready;
}

// For each crossable entrance slot, grows a shortest-path tree over the region's polygons from the
// polygon on this side of the edge. Costs run between crossing points. Returns the settled count,
// at least 1, as the work done.
long NavEntranceTable::BuildTrees(const NavMesh& mesh, Tables& tables, int region) {
    const NavRegion* owner = mesh.GetRegions()[region];
    const std::vector<NavPolygon*>& polygons = owner->GetPolygons();
    const std::vector<int>& slots = _slots[region];
    const std::size_t count = polygons.size();
    std::vector<Vec3> entry(count);
    std::vector<Queued> heap;
    long settled = 0;
    for (std::size_t slot = 0; slot < slots.size(); ++slot) {
        const NavEdge& edge = *mesh.GetNavEdges()[_edgeOfNode[slots[slot]]];
        const int side = _regionsOfNode[slots[slot]][0] == region ? 0 : 1;
        const NavPolygon* root = edge.GetPolygon(side);
        const NavPolygon* beyond = edge.GetPolygon(1 - side);
        // Slots skipped here keep FLT_MAX costs, so ToEntrance and Through treat their edges as
        // unreachable.
        if ((tables.width > 0.0f && edge.GetWidth() < tables.width) ||
            !root->Admits(tables.width, tables.depth) || !beyond->Admits(tables.width, tables.depth)) {
            continue;  // the agent cannot cross this edge: no tree
        }
        float* cost = &tables.treeCost[_treeFirst[region] + slot * count];
        int* link = &tables.treeLink[_treeFirst[region] + slot * count];
        const int rootLocal = _localIndex[root->GetIndex()];
        cost[rootLocal] = 0.0f;
        // −2 marks the root: ToEntrance then measures to the edge midpoint, and ClimbTree stops
        // there.
        link[rootLocal] = -2;
        const Vec3 middle = Middle(edge);
        entry[rootLocal] = middle;
        heap.clear();
        Push(heap, 0.0f, rootLocal);
        while (!heap.empty()) {
            const auto [reached, local] = Pop(heap);
            if (reached > cost[local]) {
                continue;
            }
            ++settled;
            const int index = polygons[local]->GetIndex();
            const NavMesh::SearchPolygon& here = mesh._searchPolygons[index];
            for (int l = here.firstLink; l < here.firstLink + here.linkCount; ++l) {
                const NavMesh::SearchLink& out = mesh._searchLinks[l];
                if (out.region != region || (tables.width > 0.0f && out.width < tables.width) ||
                    !NavMesh::LimitsAdmit(out.neighbourClearance, out.neighbourDepth, tables.width,
                                          tables.depth)) {
                    continue;
                }
                // The cost runs from where this polygon was entered to where the link crosses into
                // the neighbour.
                const float next = reached + NavGeometry::Distance(entry[local], out.crossing);
                const int neighbour = _localIndex[out.neighbour];
                // Between ways of one length (a staircase of squares has many) the one entering nearer the
                // edge: the tree then runs along the straight line instead of round one side of it.
                const float tie = 1e-3f + 1e-5f * next;
                // For an unreached neighbour, FLT_MAX minus the tolerance stays FLT_MAX in float,
                // so any finite cost counts as strictly better.
                const bool tied = next > cost[neighbour] - tie;
                // Skipped when clearly longer, or when within the tolerance but entering no nearer
                // the edge midpoint. A tied but nearer way replaces only the parent link and entry
                // point, keeping the cost and not requeuing.
                if (tied &&
                    (next > cost[neighbour] + tie || NavGeometry::Distance(out.crossing, middle) >=
                                                         NavGeometry::Distance(entry[neighbour], middle))) {
                    continue;
                }
                // The neighbour leaves by the same edge the other way.
                const NavMesh::SearchPolygon& there = mesh._searchPolygons[out.neighbour];
                for (int back = there.firstLink; back < there.firstLink + there.linkCount; ++back) {
                    if (mesh._searchLinks[back].edge == out.edge) {
                        // Stores the neighbour's own link back across the crossed edge, so the
                        // tree can be walked from any polygon toward the root.
                        link[neighbour] = back;
                        break;
                    }
                }
                entry[neighbour] = out.crossing;
                if (!tied) {
                    cost[neighbour] = next;
                    Push(heap, next, neighbour);
                }
            }
        }
    }
    return std::max<long>(1, settled);
}

// The cost from a point in the polygon to the slot's entrance edge is the polygon's tree cost plus
// the straight distance to where the polygon was entered. A tree cost of 12 plus 3 gives 15.
float NavEntranceTable::ToEntrance(const NavMesh& mesh, const Tables& tables, int region, int slot,
                                   const Vec3& point, const NavPolygon* polygon) const {
    const std::size_t at = _treeFirst[region] + slot * mesh.GetRegions()[region]->GetPolygons().size() +
                           _localIndex[polygon->GetIndex()];
    const float cost = tables.treeCost[at];
    if (cost == FLT_MAX) {
        return FLT_MAX;
    }
    const int link = tables.treeLink[at];
    const Vec3 entry = link == -2 ? Middle(*mesh.GetNavEdges()[_edgeOfNode[_slots[region][slot]]])
                                  : mesh._searchLinks[link].crossing;
    return cost + NavGeometry::Distance(point, entry);
}

// The cost between two entrance edges of a region, measured from the midpoint of the to-slot's
// edge along the from-slot's tree.
float NavEntranceTable::Through(const NavMesh& mesh, const Tables& tables, int region, int fromSlot,
                                int toSlot) const {
    const int toNode = _slots[region][toSlot];
    const NavEdge& edge = *mesh.GetNavEdges()[_edgeOfNode[toNode]];
    const NavPolygon* polygon = edge.GetPolygon(_regionsOfNode[toNode][0] == region ? 0 : 1);
    // The far edge must be one the agent crosses: its own tree has a root.
    const std::size_t count = mesh.GetRegions()[region]->GetPolygons().size();
    // The to-slot's tree is rooted in the polygon on this side of its edge; a missing root means
    // BuildTrees skipped that edge.
    if (tables.treeLink[_treeFirst[region] + toSlot * count + _localIndex[polygon->GetIndex()]] != -2) {
        return FLT_MAX;
    }
    return ToEntrance(mesh, tables, region, fromSlot, Middle(edge), polygon);
}

// Queues an arc for each ordered pair of distinct slots joined within the region, and charges
// slots squared, e.g. 16 for 4 slots.
long NavEntranceTable::AddArcs(const NavMesh& mesh, Tables& tables, int region) {
    const std::vector<int>& slots = _slots[region];
    for (std::size_t from = 0; from < slots.size(); ++from) {
        for (std::size_t to = 0; to < slots.size(); ++to) {
            if (from == to) {
                continue;
            }
            const float cost = Through(mesh, tables, region, static_cast<int>(from), static_cast<int>(to));
            if (cost < FLT_MAX) {
                tables.pendingArcs.push_back({slots[from], slots[to], cost});
            }
        }
    }
    return static_cast<long>(slots.size() * slots.size());
}

// Counting sort into compressed runs: arcs from node n sit from arcFirst[n] up to arcFirst[n + 1].
// With 3 nodes and arcs from 0, 0 and 2, counts 0,2,0,1 sum to 0,2,2,3.
void NavEntranceTable::FinishArcs(Tables& tables) {
    // Filed by their first node: counted, then placed.
    tables.arcFirst.assign(_nodeCount + 1, 0);
    for (const Arc& arc : tables.pendingArcs) {
        ++tables.arcFirst[arc.from + 1];
    }
    for (std::size_t node = 0; node < _nodeCount; ++node) {
        tables.arcFirst[node + 1] += tables.arcFirst[node];
    }
    tables.arcNode.resize(tables.pendingArcs.size());
    tables.arcCost.resize(tables.pendingArcs.size());
    std::vector<int> next(tables.arcFirst.begin(), tables.arcFirst.end() - 1);
    for (const Arc& arc : tables.pendingArcs) {
        const int at = next[arc.from]++;
        tables.arcNode[at] = arc.to;
        tables.arcCost[at] = arc.cost;
    }
    tables.pendingArcs = {};
}

// Runs Dijkstra's method from one node over the filed arcs and appends its row: the shortest
// distance to every node, and the first node to take from the source. Unreached entries keep
// FLT_MAX and kNoStep.
long NavEntranceTable::BuildRow(Tables& tables, int source) {
    const std::size_t first = tables.distance.size();
    tables.distance.resize(first + _nodeCount, FLT_MAX);
    tables.firstStep.resize(first + _nodeCount, kNoStep);
    float* distance = &tables.distance[first];
    std::uint16_t* step = &tables.firstStep[first];
    distance[source] = 0.0f;
    step[source] = static_cast<std::uint16_t>(source);
    std::vector<Queued> heap;
    Push(heap, 0.0f, source);
    long settled = 0;
    while (!heap.empty()) {
        const auto [reached, node] = Pop(heap);
        if (reached > distance[node]) {
            continue;
        }
        ++settled;
        for (int a = tables.arcFirst[node]; a < tables.arcFirst[node + 1]; ++a) {
            const int next = tables.arcNode[a];
            const float cost = reached + tables.arcCost[a];
            if (cost < distance[next]) {
                distance[next] = cost;
                // The first step is inherited along the way: for source → a → b, a's step is a,
                // and b copies it.
                step[next] = node == source ? static_cast<std::uint16_t>(next) : step[node];
                Push(heap, cost, next);
            }
        }
    }
    return std::max<long>(1, settled);
}

// Walks the slot's tree from the polygon toward the root, appending each polygon entered and each
// edge crossed. It stops at the root or an unreached polygon, after at most one step per region
// polygon.
void NavEntranceTable::ClimbTree(const NavMesh& mesh, const Tables& tables, int region, int slot,
                                 const NavPolygon* polygon, std::vector<int>& chain,
                                 std::vector<const NavEdge*>& edges) const {
    const std::size_t count = mesh.GetRegions()[region]->GetPolygons().size();
    const std::size_t base = _treeFirst[region] + slot * count;
    int local = _localIndex[polygon->GetIndex()];
    for (std::size_t step = 0; step < count; ++step) {
        const int link = tables.treeLink[base + local];
        if (link < 0) {
            return;
        }
        const NavMesh::SearchLink& out = mesh._searchLinks[link];
        chain.push_back(out.neighbour);
        edges.push_back(mesh.GetNavEdges()[out.edge]);
        local = _localIndex[out.neighbour];
    }
}

// Builds the polygon chain from start to goal, and the edges crossed, by joining the start's tree,
// one table row and the goal's tree. Returns false when the tables are stale or not ready, or when
// no way is found.
bool NavEntranceTable::Route(const NavMesh& mesh, float width, float depth, const Vec3& start,
                             const NavPolygon* startPolygon, const Vec3& goal, const NavPolygon* goalPolygon,
                             std::vector<int>& chain, std::vector<const NavEdge*>& edges) const {
    if (mesh.GetSerial() != _serial) {
        return false;
    }
    const Tables* tables = Find(width, depth);
    if (tables == nullptr || !tables->ready) {
        return false;
    }
    const int from = startPolygon->GetRegion()->GetIndex();
    const int to = goalPolygon->GetRegion()->GetIndex();
    const std::vector<int>& fromSlots = _slots[from];
    const std::vector<int>& toSlots = _slots[to];
    // The ways into the goal's region: the goal side's entrance edges it can be reached from.
    _goalNodes.clear();
    _goalCosts.clear();
    _goalSlots.clear();
    for (std::size_t j = 0; j < toSlots.size(); ++j) {
        const float cost = ToEntrance(mesh, *tables, to, static_cast<int>(j), goal, goalPolygon);
        if (cost < FLT_MAX) {
            _goalNodes.push_back(toSlots[j]);
            _goalCosts.push_back(cost);
            _goalSlots.push_back(static_cast<int>(j));
        }
    }
    // The ways out of the start's region, by a bound below their whole length (out of the region, then
    // the straight line on: no way between entrance edges is shorter than that line), so the loop stops
    // at the first whose bound is no better than the best found.
    _startOrder.clear();
    for (std::size_t i = 0; i < fromSlots.size(); ++i) {
        const float out = ToEntrance(mesh, *tables, from, static_cast<int>(i), start, startPolygon);
        if (out < FLT_MAX) {
            _startOrder.push_back(
                {out + NavGeometry::Distance(_middleOfNode[fromSlots[i]], goal), out, static_cast<int>(i)});
        }
    }
    std::sort(_startOrder.begin(), _startOrder.end(),
              [](const Exit& a, const Exit& b) { return a.bound < b.bound; });
    float best = FLT_MAX;
    int bestFrom = -1;
    int bestTo = -1;
    const std::size_t goalCount = _goalNodes.size();
    for (const Exit& exit : _startOrder) {
        if (exit.bound >= best) {
            break;
        }
        // Unreached entries hold FLT_MAX: their sums never beat a way found.
        const float* row = &tables->distance[static_cast<std::size_t>(fromSlots[exit.slot]) * _nodeCount];
        for (std::size_t j = 0; j < goalCount; ++j) {
            const float total = exit.out + row[_goalNodes[j]] + _goalCosts[j];
            if (total < best) {
                best = total;
                bestFrom = exit.slot;
                bestTo = _goalSlots[j];
            }
        }
    }
    if (bestFrom < 0) {
        return false;
    }
    // The chain opens with the start polygon and climbs the start tree to the polygon at the
    // chosen exit edge.
    chain.assign(1, startPolygon->GetIndex());
    edges.clear();
    ClimbTree(mesh, *tables, from, bestFrom, startPolygon, chain, edges);
    const int target = toSlots[bestTo];
    int node = fromSlots[bestFrom];
    const std::vector<NavEdge*>& meshEdges = mesh.GetNavEdges();
    // Crosses the node's edge into its side in `region` unless the chain is there already.
    auto enter = [&](int at, int region) {
        const NavEdge* edge = meshEdges[_edgeOfNode[at]];
        const NavPolygon* side = edge->GetPolygon(_regionsOfNode[at][0] == region ? 0 : 1);
        if (chain.back() != side->GetIndex()) {
            chain.push_back(side->GetIndex());
            edges.push_back(edge);
        }
        return side;
    };
    // Follows the first-step table hop by hop toward the target node; the hop limit ends the walk
    // on a cycle.
    for (std::size_t hops = 0; node != target && hops < _nodeCount; ++hops) {
        const int next = tables->firstStep[static_cast<std::size_t>(node) * _nodeCount + target];
        // The region of the step: the one both edges border (the cheaper, should they border two).
        const std::array<int, 2>& here = _regionsOfNode[node];
        const std::array<int, 2>& there = _regionsOfNode[next];
        const bool first = here[0] == there[0] || here[0] == there[1];
        const bool second = here[1] == there[0] || here[1] == there[1];
        // Picks the region both edges border. When they share two regions, it takes the one with
        // the cheaper Through cost; when they share none, the route fails.
        int region = first ? here[0] : here[1];
        if (first && second &&
            Through(mesh, *tables, here[1], SlotOf(node, here[1]), SlotOf(next, here[1])) <
                Through(mesh, *tables, here[0], SlotOf(node, here[0]), SlotOf(next, here[0]))) {
            region = here[1];
        } else if (!first && !second) {
            return false;
        }
        // Crosses the current node's edge into the shared region, then climbs the next node's tree
        // from there to the polygon at that edge.
        const NavPolygon* side = enter(node, region);
        ClimbTree(mesh, *tables, region, SlotOf(next, region), side, chain, edges);
        node = next;
    }
    if (node != target) {
        return false;
    }
    enter(target, to);
    // Into the goal's region: its tree climbed from the goal (goal, p1 … pm, pm the side just entered), then
    // turned round: pm−1 … p1, goal, each edge joining a polygon to the one before it.
    const std::size_t joined = chain.size();
    const std::size_t joinedEdges = edges.size();
    ClimbTree(mesh, *tables, to, bestTo, goalPolygon, chain, edges);
    // When the goal is the polygon just entered, nothing was climbed and the chain already ends at
    // the goal.
    if (chain.size() > joined) {
        chain.pop_back();
        // Climbing goal → p1 → p2 leaves …, p2, p1, p2; popping and reversing gives …, p2, p1, and
        // then the goal is appended.
        std::reverse(chain.begin() + static_cast<std::ptrdiff_t>(joined), chain.end());
        chain.push_back(goalPolygon->GetIndex());
        std::reverse(edges.begin() + static_cast<std::ptrdiff_t>(joinedEdges), edges.end());
    }
    return true;
}

}  // namespace Core
