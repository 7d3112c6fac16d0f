/*
 * Turns OBJ text, or an already parsed mesh source, into a navigation mesh. Each face is checked
 * and turned to face up, each edge is shared by at most two faces, and the polygons are grouped
 * into regions: the file's groups, or an automatic partition. BuildDerivedData then derives, in a
 * fixed order, the bounds, a point-lookup grid, the passage width of each edge, connected
 * components, a flat search graph, portals and per-region portal links. Queries use the grid and
 * the outline edges to locate polygons and nearest points. Path searches are handed to PathSearch,
 * and the entrance table is created only when first asked for.
 */
#include "Core/NavMesh.h"

#include <algorithm>
#include <atomic>
#include <cfloat>
#include <climits>
#include <cmath>
#include <fstream>
#include <map>
#include <queue>
#include <sstream>

#include "Core/EngineRandom.h"
#include "Core/ErrorLog.h"
#include "Core/NavEntranceTable.h"
#include "Core/NavGeometry.h"
#include "Core/ObjMeshReader.h"
#include "Core/Path.h"
#include "Core/PathSearch.h"
#include "Core/RegionPartitioner.h"
#include "OrloMathLib/HorizontalGeometry.h"

namespace Core {
namespace {

using OrloMathLib::Vec3;

/// Horizontal slack when a point on a polygon's outline is looked up.
constexpr float kContainTolerance = 0.01f;
/// Polygons are filed in every grid cell their bounds, grown by this much, touch.
constexpr float kGridSlack = 1.0f;

// Process-wide counter, atomic so meshes built on different threads still get distinct values; the
// first value handed out is 1.
std::uint64_t NextSerial() {
    static std::atomic<std::uint64_t> serial{0};
    return ++serial;
}

// Formats a fault as "name:line: fault", e.g. ("a.obj", 12, "face is not convex") gives "a.obj:12:
// face is not convex".
std::string Located(const std::string& name, int line, const std::string& fault) {
    return name + ":" + std::to_string(line) + ": " + fault;
}

// Logs the message and copies it to `error` when one is given, then returns null so a loader can
// end with `return Fail(...)`.
std::unique_ptr<NavMesh> Fail(const std::string& message, std::string* error) {
    ERRLOG(message.c_str());
    if (error != nullptr) {
        *error = message;
    }
    return nullptr;
}

/// Checks one face seen from above and turns its corners so that the normal points up. Returns the fault,
/// or an empty text when the face is a proper convex polygon.
std::string CheckAndOrientFace(const std::vector<Vec3>& vertices, std::vector<int>& corners) {
    // Any vertex index used twice makes the face degenerate; the pairwise check costs count² / 2
    // comparisons, which is small for the few corners a face has.
    const std::size_t count = corners.size();
    for (std::size_t i = 0; i < count; ++i) {
        for (std::size_t j = i + 1; j < count; ++j) {
            if (corners[i] == corners[j]) {
                return "degenerate face (vertex " + std::to_string(corners[i] + 1) + " used twice)";
            }
        }
    }
    // Newell sum over all sides: a vector twice the face's 3D area long, which also gives the
    // face's facing.
    Vec3 normal;
    for (std::size_t i = 0; i < count; ++i) {
        const Vec3& a = vertices[corners[i]];
        const Vec3& b = vertices[corners[(i + 1) % count]];
        normal += NavGeometry::NormalShare(a, b);
    }
    const float length = normal.Length();
    // Written as a negated comparison so that a NaN length is rejected as well as a tiny one.
    if (!(length > 1e-6f)) {
        return "degenerate face (no area)";
    }
    // A face whose normal is less than 1e-4 of its length upward covers almost no area in the (x,
    // z) plane, so no point could be located in it.
    if (std::fabs(normal.y) < 1e-4f * length) {
        return "degenerate face (vertical: no area seen from above)";
    }
    // Reversing the corners flips the Newell normal, so after this every face's normal points up.
    if (normal.y < 0.0f) {
        std::reverse(corners.begin(), corners.end());
    }
    // Clockwise in (x, z) now: every turn must go the same way, and the turns must add up to one round.
    float turning = 0.0f;
    for (std::size_t i = 0; i < count; ++i) {
        const Vec3& a = vertices[corners[i]];
        const Vec3& b = vertices[corners[(i + 1) % count]];
        const Vec3& c = vertices[corners[(i + 2) % count]];
        // cross / scale is the sine of the turn at b; a positive value beyond 1e-5 is a turn
        // against the others, while turns that are nearly straight are let through.
        const float cross = NavGeometry::CrossXZ(a, b, c);
        const float scale = NavGeometry::DistanceXZ(a, b) * NavGeometry::DistanceXZ(b, c);
        // Two different vertex indices at the same (x, z) position give a zero-length side.
        if (!(scale > 0.0f)) {
            return "degenerate face (coincident corners)";
        }
        if (cross > 1e-5f * scale) {
            return "face is not convex";
        }
        const float dot = (b.x - a.x) * (c.x - b.x) + (b.z - a.z) * (c.z - b.z);
        // atan2(cross, dot) is the signed outer angle at b, so the sum is the outline's total
        // turning.
        turning += std::atan2(cross, dot);
    }
    // Turning the same way at every corner is not enough: a pentagram turns 144° five times, 720°
    // in all (4π), and is rejected here, while a simple convex outline sums to 2π.
    if (std::fabs(std::fabs(turning) - HorizontalGeometry::kTwoPi) > 0.01f) {
        return "face is not convex (its outline crosses itself)";
    }
    return {};
}

}  // namespace

NavMesh::NavMesh() = default;
NavMesh::~NavMesh() = default;
NavMesh::NavMesh(NavMesh&&) noexcept = default;
NavMesh& NavMesh::operator=(NavMesh&&) noexcept = default;

std::unique_ptr<NavMesh> NavMesh::LoadObj(const std::string& file, std::string* error) {
    std::ifstream stream(file, std::ios::binary);
    if (!stream) {
        return Fail(file + ":0: cannot open the file", error);
    }
    std::ostringstream text;
    text << stream.rdbuf();
    return LoadObjText(text.str(), file, error);
}

// `name` only labels the messages of parse and build faults.
std::unique_ptr<NavMesh> NavMesh::LoadObjText(const std::string& text, const std::string& name,
                                              std::string* error) {
    MeshSource source;
    std::string message;
    if (!ObjMeshReader::Parse(text, name, source, message)) {
        return Fail(message, error);
    }
    return Build(source, name, error);
}

// The mesh is replaced only when loading succeeds; on failure it keeps its old content and `error`
// holds the fault.
bool NavMesh::Load(const std::string& file, std::string* error) {
    std::unique_ptr<NavMesh> loaded = LoadObj(file, error);
    if (!loaded) {
        return false;
    }
    *this = std::move(*loaded);
    return true;
}

// Faces become polygons in file order, so polygon i comes from face i, and each unordered vertex
// pair becomes one edge. Any fault returns null at once, with no partial mesh.
std::unique_ptr<NavMesh> NavMesh::Build(const MeshSource& source, const std::string& name,
                                        std::string* error) {
    auto mesh = std::make_unique<NavMesh>();
    mesh->_name = name;
    const int vertexCount = static_cast<int>(source.vertices.size());

    // Keyed by the smaller vertex index first, so side a→b of one face and b→a of its neighbour
    // find the same edge.
    std::map<std::pair<int, int>, int> edgeOf;
    std::vector<int> edgeFaceCount;
    for (const MeshSourceFace& face : source.faces) {
        if (face.vertices.size() < 3) {
            return Fail(Located(name, face.line, "face has fewer than three vertices"), error);
        }
        // A copy, because CheckAndOrientFace may reverse the corner order.
        std::vector<int> corners = face.vertices;
        for (int corner : corners) {
            // The range check must come before CheckAndOrientFace, which indexes the vertex list
            // with these corners.
            if (corner < 0 || corner >= vertexCount) {
                return Fail(Located(name, face.line, "vertex index out of range"), error);
            }
        }
        const std::string fault = CheckAndOrientFace(source.vertices, corners);
        if (!fault.empty()) {
            return Fail(Located(name, face.line, fault), error);
        }
        auto polygon = std::make_unique<NavPolygon>();
        polygon->_index = static_cast<int>(mesh->_polygonStore.size());
        polygon->_vertexIndices = corners;
        polygon->_clearance = face.clearance;
        polygon->_depth = face.depth;
        const std::size_t count = corners.size();
        for (std::size_t i = 0; i < count; ++i) {
            const int a = corners[i];
            const int b = corners[(i + 1) % count];
            const std::pair<int, int> key{std::min(a, b), std::max(a, b)};
            auto found = edgeOf.find(key);
            NavEdge* edge = nullptr;
            if (found == edgeOf.end()) {
                // The first face to use an edge becomes side 0 and sets the edge's vertex order;
                // an edge that keeps no side 1 is on the outline.
                auto created = std::make_unique<NavEdge>(source.vertices[a], source.vertices[b]);
                created->_vertexIndices[0] = a;
                created->_vertexIndices[1] = b;
                created->_index = static_cast<int>(mesh->_edgeStore.size());
                created->_sides[0] = polygon.get();
                edgeOf.emplace(key, created->_index);
                edge = created.get();
                mesh->_edgeStore.push_back(std::move(created));
            } else {
                edge = mesh->_edgeStore[found->second].get();
                // A third face on the same vertex pair is a fault rather than a silent overwrite
                // of side 1.
                if (edge->_sides[1] != nullptr) {
                    return Fail(
                        Located(name, face.line,
                                "edge between vertices " + std::to_string(key.first + 1) + " and " +
                                    std::to_string(key.second + 1) + " is shared by more than two faces"),
                        error);
                }
                edge->_sides[1] = polygon.get();
            }
            polygon->_edges.push_back(edge);
            // Corners are stored in the oriented order, so vertex i of a polygon is where its edge
            // i begins.
            polygon->_vertices.push_back(source.vertices[a]);
        }
        mesh->_polygonStore.push_back(std::move(polygon));
    }

    // The raw views keep store order, so _polygons[i]->_index == i, which the grid, the components
    // and the search graph all rely on.
    for (auto& polygon : mesh->_polygonStore) {
        mesh->_polygons.push_back(polygon.get());
    }
    for (auto& edge : mesh->_edgeStore) {
        mesh->_edges.push_back(edge.get());
    }

    // Regions: the file's groups, or an automatic partition.
    const std::size_t polygonCount = mesh->_polygons.size();
    std::vector<int> regionOf(polygonCount, 0);
    std::vector<std::string> regionNames;
    // One neighbour entry per shared edge, collected before regions exist because the automatic
    // partition needs them.
    for (std::size_t i = 0; i < polygonCount; ++i) {
        NavPolygon& polygon = *mesh->_polygons[i];
        for (NavEdge* edge : polygon._edges) {
            if (NavPolygon* other = edge->GetOtherPolygon(&polygon)) {
                polygon._neighbours.push_back(other);
            }
        }
    }
    if (!source.groups.empty()) {
        // Indexing faces by polygon index is sound because every face either became polygon i or
        // ended the build with a fault.
        for (std::size_t i = 0; i < polygonCount; ++i) {
            regionOf[i] = source.faces[i].group;
        }
        regionNames = source.groups;
    } else {
        // The automatic partition works on vertex-average centres and the neighbour lists of
        // polygon indices.
        std::vector<Vec3> centres(polygonCount);
        std::vector<std::vector<int>> neighbours(polygonCount);
        for (std::size_t i = 0; i < polygonCount; ++i) {
            const NavPolygon& polygon = *mesh->_polygons[i];
            Vec3 sum;
            for (const Vec3& v : polygon._vertices) {
                sum += v;
            }
            centres[i] = sum / static_cast<float>(polygon._vertices.size());
            for (const NavPolygon* other : polygon._neighbours) {
                neighbours[i].push_back(other->_index);
            }
        }
        regionOf = RegionPartitioner::Partition(centres, neighbours, kRegionTargetSize);
        // Region count is the largest id plus one; an empty mesh has none.
        const int regionCount =
            polygonCount == 0 ? 0 : *std::max_element(regionOf.begin(), regionOf.end()) + 1;
        for (int r = 0; r < regionCount; ++r) {
            regionNames.push_back("region" + std::to_string(r));
        }
    }
    // One region per name, including groups no face uses; those are filtered out below.
    for (std::size_t r = 0; r < regionNames.size(); ++r) {
        auto region = std::make_unique<NavRegion>();
        region->_index = static_cast<int>(r);
        region->_name = regionNames[r];
        mesh->_regionStore.push_back(std::move(region));
    }
    for (std::size_t i = 0; i < polygonCount; ++i) {
        NavRegion* region = mesh->_regionStore[regionOf[i]].get();
        mesh->_polygons[i]->_region = region;
        region->_polygons.push_back(mesh->_polygons[i]);
    }
    // Groups named but left without faces are dropped.
    for (auto& region : mesh->_regionStore) {
        if (!region->_polygons.empty()) {
            // Regions are renumbered densely in _regions order; _regionStore still owns the empty
            // ones.
            region->_index = static_cast<int>(mesh->_regions.size());
            mesh->_regions.push_back(region.get());
        }
    }
    mesh->BuildDerivedData();
    return mesh;
}

// Each run takes a new serial, so this build can be told apart from any earlier one. The steps at
// the end depend on each other's results: the grid sets the cell size the wall grid starts from,
// and edge widths must exist before the search graph and the portals copy them.
void NavMesh::BuildDerivedData() {
    _serial = NextSerial();
    // Bounds start inverted so that the first vertex seen sets them.
    _bmin = Vec3{FLT_MAX, FLT_MAX, FLT_MAX};
    _bmax = Vec3{-FLT_MAX, -FLT_MAX, -FLT_MAX};
    for (NavPolygon* polygon : _polygons) {
        Vec3 sum;
        Vec3 normal;
        const std::size_t count = polygon->_vertices.size();
        // Index 0 exists because Build accepts only faces with at least three corners.
        polygon->_minX = polygon->_maxX = polygon->_vertices[0].x;
        polygon->_minZ = polygon->_maxZ = polygon->_vertices[0].z;
        float twiceArea = 0.0f;
        for (std::size_t i = 0; i < count; ++i) {
            const Vec3& a = polygon->_vertices[i];
            const Vec3& b = polygon->_vertices[(i + 1) % count];
            sum += a;
            normal += NavGeometry::NormalShare(a, b);
            // Shoelace sum in (x, z): the area seen from above, so a tilted polygon counts its
            // projection. For the square (0,0),(1,0),(1,1),(0,1), the terms are 0, 1, 1 and 0,
            // which gives an area of 1.
            twiceArea += a.x * b.z - b.x * a.z;
            polygon->_minX = std::min(polygon->_minX, a.x);
            polygon->_maxX = std::max(polygon->_maxX, a.x);
            polygon->_minZ = std::min(polygon->_minZ, a.z);
            polygon->_maxZ = std::max(polygon->_maxZ, a.z);
            _bmin = Vec3{std::min(_bmin.x, a.x), std::min(_bmin.y, a.y), std::min(_bmin.z, a.z)};
            _bmax = Vec3{std::max(_bmax.x, a.x), std::max(_bmax.y, a.y), std::max(_bmax.z, a.z)};
        }
        polygon->_centre = sum / static_cast<float>(count);
        polygon->_normal = normal.Normalized();
        polygon->_area = 0.5f * std::fabs(twiceArea);
    }
    int vertexCount = 0;
    for (NavEdge* edge : _edges) {
        edge->_point = edge->GetMidpoint();
        // Vertex count is taken from the edges, so a vertex no face uses gets no outline flag
        // slot.
        vertexCount = std::max({vertexCount, edge->_vertexIndices[0] + 1, edge->_vertexIndices[1] + 1});
        if (edge->IsBoundary()) {
            _boundaryEdges.push_back(edge);
        }
    }
    // Flags, indexed by vertex index, for vertices on any outline edge.
    _outlineVertices.assign(vertexCount, 0);
    for (const NavEdge* edge : _boundaryEdges) {
        _outlineVertices[edge->_vertexIndices[0]] = 1;
        _outlineVertices[edge->_vertexIndices[1]] = 1;
    }
    for (NavRegion* region : _regions) {
        Vec3 weighted;
        float area = 0.0f;
        region->_cumulativeArea.clear();
        for (NavPolygon* polygon : region->_polygons) {
            weighted += polygon->_centre * polygon->_area;
            area += polygon->_area;
            // Prefix sums of polygon areas in region order, e.g. areas 2, 3 and 5 give 2, 5 and
            // 10.
            region->_cumulativeArea.push_back(area);
            for (NavEdge* edge : polygon->_edges) {
                NavPolygon* other = edge->GetOtherPolygon(polygon);
                if (other != nullptr && other->_region != region) {
                    // An edge between two regions is listed by each of them, once, since only one
                    // of its sides lies in a given region.
                    region->_entranceEdges.push_back(edge);
                    if (!std::count(region->_neighbourRegions.begin(), region->_neighbourRegions.end(),
                                    other->_region)) {
                        region->_neighbourRegions.push_back(other->_region);
                    }
                }
            }
        }
        region->_area = area;
        // A region of zero total area falls back to its first polygon's centre instead of dividing
        // by zero.
        region->_centre = area > 0.0f ? weighted / area : region->_polygons.front()->_centre;
        region->_optimizedPolygons = region->_polygons;
        // Largest polygons first; the stable sort keeps region order among equal areas.
        std::stable_sort(region->_optimizedPolygons.begin(), region->_optimizedPolygons.end(),
                         [](const NavPolygon* a, const NavPolygon* b) { return a->_area > b->_area; });
    }
    BuildGrid();
    ComputeEdgeWidths();
    BuildComponents();
    BuildSearchGraph();
    BuildPortals();
    for (NavRegion* region : _regions) {
        BuildPortalLinks(*region);
        region->_optimized = true;
    }
    _optimized = true;
}

void NavMesh::BuildGrid() {
    const float width = std::max(_bmax.x - _bmin.x, 1.0f);
    const float height = std::max(_bmax.z - _bmin.z, 1.0f);
    // About two polygons per cell, at most 512 cells a side.
    const float cellArea =
        width * height / std::max<float>(1.0f, 0.5f * static_cast<float>(_polygons.size()));
    // Example: a 100 × 100 mesh with 200 polygons gives cellArea 100 and a cell of 10, so the grid
    // is 11 × 11. The +1 below gives the largest coordinate, which lands on index width / cell, a
    // cell of its own.
    _cellSize = std::max({std::sqrt(cellArea), width / 512.0f, height / 512.0f, 0.5f});
    _gridWidth = static_cast<int>(width / _cellSize) + 1;
    _gridHeight = static_cast<int>(height / _cellSize) + 1;
    _grid.assign(static_cast<std::size_t>(_gridWidth) * _gridHeight, {});
    for (const NavPolygon* polygon : _polygons) {
        // Bounds grown by kGridSlack put a polygon also in the cells just beside it, so a lookup
        // with a small tolerance near a cell border still finds it.
        const int x0 = std::clamp(static_cast<int>((polygon->_minX - kGridSlack - _bmin.x) / _cellSize), 0,
                                  _gridWidth - 1);
        const int x1 = std::clamp(static_cast<int>((polygon->_maxX + kGridSlack - _bmin.x) / _cellSize), 0,
                                  _gridWidth - 1);
        const int z0 = std::clamp(static_cast<int>((polygon->_minZ - kGridSlack - _bmin.z) / _cellSize), 0,
                                  _gridHeight - 1);
        const int z1 = std::clamp(static_cast<int>((polygon->_maxZ + kGridSlack - _bmin.z) / _cellSize), 0,
                                  _gridHeight - 1);
        for (int z = z0; z <= z1; ++z) {
            for (int x = x0; x <= x1; ++x) {
                _grid[static_cast<std::size_t>(z) * _gridWidth + x].push_back(polygon->_index);
            }
        }
    }
}

void NavMesh::ComputeEdgeWidths() {
    // Outline edges filed in a grid, so the nearest wall of a point is found by looking in growing rings.
    const float cell = std::max(_cellSize, 5.0f);
    // Wall cells are at least 5 wide, so a fine polygon grid does not make many tiny wall cells.
    const int width = static_cast<int>((_bmax.x - _bmin.x) / cell) + 1;
    const int height = static_cast<int>((_bmax.z - _bmin.z) / cell) + 1;
    std::vector<std::vector<const NavEdge*>> walls(static_cast<std::size_t>(width) * height);
    auto column = [&](float x) { return std::clamp(static_cast<int>((x - _bmin.x) / cell), 0, width - 1); };
    auto row = [&](float z) { return std::clamp(static_cast<int>((z - _bmin.z) / cell), 0, height - 1); };
    // Each outline edge is filed in every cell of its bounding box: more cells than it crosses,
    // but never fewer.
    for (const NavEdge* edge : _boundaryEdges) {
        const Vec3& a = edge->_vertices[0];
        const Vec3& b = edge->_vertices[1];
        for (int z = row(std::min(a.z, b.z)); z <= row(std::max(a.z, b.z)); ++z) {
            for (int x = column(std::min(a.x, b.x)); x <= column(std::max(a.x, b.x)); ++x) {
                walls[static_cast<std::size_t>(z) * width + x].push_back(edge);
            }
        }
    }
    // Rings beyond kMaxClearance are never searched, so a result of kMaxClearance means no wall
    // was found that close.
    const int maxRing = static_cast<int>(kMaxClearance / cell) + 1;
    auto clearance = [&](const Vec3& point) {
        const int cx = column(point.x);
        const int cz = row(point.z);
        float best = kMaxClearance;
        for (int ring = 0; ring <= maxRing; ++ring) {
            for (int z = cz - ring; z <= cz + ring; ++z) {
                if (z < 0 || z >= height) {
                    continue;
                }
                const bool edgeRow = z == cz - ring || z == cz + ring;
                // Top and bottom rows of a ring are walked cell by cell, while the rows between
                // visit only the first and last columns.
                for (int x = cx - ring; x <= cx + ring; x += (edgeRow ? 1 : 2 * ring)) {
                    if (x >= 0 && x < width) {
                        for (const NavEdge* wall : walls[static_cast<std::size_t>(z) * width + x]) {
                            best = std::min(
                                best, NavGeometry::Distance(
                                          point, NavGeometry::ClosestPointOnSegment(point, wall->_vertices[0],
                                                                                    wall->_vertices[1])));
                        }
                    }
                    // At ring 0 the step 2 * ring is 0, so without this break the loop would never
                    // advance.
                    if (ring == 0) {
                        break;
                    }
                }
            }
            // Walls in farther rings lie at least `ring` cells away.
            if (best <= static_cast<float>(ring) * cell) {
                break;
            }
        }
        return best;
    };
    // Nine samples at t = 0, 1/8, …, 1, both corners included.
    constexpr int kSamples = 9;
    for (NavEdge* edge : _edges) {
        // An outline edge has no passage across it; its length stands in as its width.
        if (edge->IsBoundary()) {
            edge->_width = edge->_length;
            continue;
        }
        // Twice the largest distance to a wall along the edge: the widest agent whose centre can cross it.
        float room = 0.0f;
        for (int i = 0; i < kSamples; ++i) {
            const float t = static_cast<float>(i) / static_cast<float>(kSamples - 1);
            room =
                std::max(room, clearance(edge->_vertices[0] + (edge->_vertices[1] - edge->_vertices[0]) * t));
        }
        // A side's clearance caps the passage only when it is not negative; a negative clearance
        // sets no limit. Both sides exist here because outline edges were handled above.
        float passage = 2.0f * room;
        for (const NavPolygon* side : edge->_sides) {
            if (side->_clearance >= 0.0f) {
                passage = std::min(passage, side->_clearance);
            }
        }
        edge->_width = passage;
    }
}

// Flood fill over neighbours with an explicit stack. Components are numbered from 0 in the order
// of their first polygon, and _components is indexed by polygon index.
void NavMesh::BuildComponents() {
    _components.assign(_polygons.size(), -1);
    int component = 0;
    std::vector<const NavPolygon*> stack;
    for (const NavPolygon* seed : _polygons) {
        if (_components[seed->_index] >= 0) {
            continue;
        }
        _components[seed->_index] = component;
        stack.assign(1, seed);
        while (!stack.empty()) {
            const NavPolygon* polygon = stack.back();
            stack.pop_back();
            for (const NavPolygon* next : polygon->_neighbours) {
                if (_components[next->_index] < 0) {
                    _components[next->_index] = component;
                    stack.push_back(next);
                }
            }
        }
        ++component;
    }
}

// Compressed layout: polygon i's links are _searchLinks[firstLink, firstLink + linkCount). There
// is one link per shared edge, carrying the neighbour, the edge, the neighbour's region, the edge
// width, the neighbour's clearance and depth, and the edge middle.
void NavMesh::BuildSearchGraph() {
    _searchPolygons.assign(_polygons.size(), SearchPolygon{});
    _searchLinks.clear();
    for (const NavPolygon* polygon : _polygons) {
        SearchPolygon& record = _searchPolygons[polygon->_index];
        record.firstLink = static_cast<int>(_searchLinks.size());
        for (const NavEdge* edge : polygon->_edges) {
            if (const NavPolygon* next = edge->GetOtherPolygon(polygon)) {
                _searchLinks.push_back({next->_index, edge->_index, next->_region->_index, edge->_width,
                                        next->_clearance, next->_depth, edge->_point});
            }
        }
        record.linkCount = static_cast<int>(_searchLinks.size()) - record.firstLink;
    }
}

void NavMesh::BuildPortals() {
    // Entrance edges between the same two regions, joined where they share a corner.
    std::map<std::pair<int, int>, std::vector<NavEdge*>> byPair;
    // Keyed by the smaller region index first; the ordered map numbers portals by region pair.
    for (NavEdge* edge : _edges) {
        if (edge->IsEntrance()) {
            const int a = edge->_sides[0]->_region->_index;
            const int b = edge->_sides[1]->_region->_index;
            byPair[{std::min(a, b), std::max(a, b)}].push_back(edge);
        }
    }
    for (auto& [pair, edges] : byPair) {
        // chain[i] is the portal edge i joined, or −1 while it has none; edges are joined through
        // shared vertex indices, at a cost quadratic in the pair's edge count.
        std::vector<int> chain(edges.size(), -1);
        for (std::size_t seed = 0; seed < edges.size(); ++seed) {
            if (chain[seed] >= 0) {
                continue;
            }
            NavPortal portal;
            portal.index = static_cast<int>(_portals.size());
            portal.regions[0] = pair.first;
            portal.regions[1] = pair.second;
            chain[seed] = portal.index;
            std::vector<std::size_t> stack{seed};
            while (!stack.empty()) {
                const std::size_t current = stack.back();
                stack.pop_back();
                portal.edges.push_back(edges[current]);
                for (std::size_t other = 0; other < edges.size(); ++other) {
                    if (chain[other] >= 0) {
                        continue;
                    }
                    const NavEdge* a = edges[current];
                    const NavEdge* b = edges[other];
                    if (a->_vertexIndices[0] == b->_vertexIndices[0] ||
                        a->_vertexIndices[0] == b->_vertexIndices[1] ||
                        a->_vertexIndices[1] == b->_vertexIndices[0] ||
                        a->_vertexIndices[1] == b->_vertexIndices[1]) {
                        chain[other] = portal.index;
                        stack.push_back(other);
                    }
                }
            }
            // The corner farthest from one edge's middle, then the corner farthest from that one.
            auto farthestFrom = [&portal](const Vec3& point) {
                Vec3 found = point;
                float distance = -1.0f;
                for (const NavEdge* edge : portal.edges) {
                    for (const Vec3& corner : {edge->GetStart(), edge->GetEnd()}) {
                        const float d = NavGeometry::DistanceXZ(point, corner);
                        if (d > distance) {
                            distance = d;
                            found = corner;
                        }
                    }
                }
                return found;
            };
            // Example: three unit edges along x from 0 to 3, first middle at x = 0.5. The farthest
            // corner is x = 3, and the corner farthest from that is x = 0, so the ends span the
            // whole run.
            portal.ends[0] = farthestFrom(portal.edges.front()->GetMidpoint());
            portal.ends[1] = farthestFrom(portal.ends[0]);
            _portals.push_back(std::move(portal));
        }
    }
    // A negative clearance or depth means no limit, so it is read as FLT_MAX when taking minimums.
    auto unlimited = [](float value) { return value < 0.0f ? FLT_MAX : value; };
    _portalPassages.clear();
    // Starts with 0, so portal i's passages are _portalPassages[first[i], first[i + 1]).
    _portalPassageFirst.assign(1, 0);
    for (const NavPortal& portal : _portals) {
        for (const NavEdge* edge : portal.edges) {
            const NavPolygon* a = edge->_sides[0];
            const NavPolygon* b = edge->_sides[1];
            _portalPassages.push_back(
                {std::min({edge->_width, unlimited(a->_clearance), unlimited(b->_clearance)}),
                 std::min(unlimited(a->_depth), unlimited(b->_depth))});
        }
        _portalPassageFirst.push_back(static_cast<int>(_portalPassages.size()));
    }
    // A portal's slot on side s is its place in the _portals list of region regions[s]; side 0 is
    // always the lower region index.
    _portalSlots.assign(_portals.size(), {-1, -1});
    for (const NavPortal& portal : _portals) {
        for (int side = 0; side < 2; ++side) {
            NavRegion* region = _regions[portal.regions[side]];
            _portalSlots[portal.index][side] = static_cast<int>(region->_portals.size());
            region->_portals.push_back(portal.index);
        }
    }
}

// For each portal of the region, two max-min searches over the region's own polygons give the best
// width and depth reachable. A link to another portal is kept only when some polygon beside that
// portal is reached.
void NavMesh::BuildPortalLinks(NavRegion& region) {
    // From each portal, the shortest way (polygon centres), the widest way and the deepest way through
    // the region to every other portal of it.
    const std::size_t portalCount = region._portals.size();
    region._portalLinks.assign(portalCount, {});
    // With fewer than two portals there is no way through the region between portals.
    if (portalCount < 2) {
        return;
    }
    // Maps mesh polygon index to place in the region's list, so the per-search arrays stay
    // region-sized.
    std::map<int, int> local;
    for (std::size_t i = 0; i < region._polygons.size(); ++i) {
        local[region._polygons[i]->_index] = static_cast<int>(i);
    }
    const std::size_t polygonCount = region._polygons.size();
    auto unlimited = [](float value) { return value < 0.0f ? FLT_MAX : value; };
    // Polygons of this region beside each portal, with the edge that leads there.
    std::vector<std::vector<std::pair<int, const NavEdge*>>> beside(portalCount);
    // A polygon may appear once per portal edge it touches, each time with that edge.
    for (std::size_t p = 0; p < portalCount; ++p) {
        for (const NavEdge* edge : _portals[region._portals[p]].edges) {
            for (const NavPolygon* side : edge->_sides) {
                if (side->_region == &region) {
                    beside[p].push_back({local[side->_index], edge});
                }
            }
        }
    }
    using Entry = std::pair<float, int>;
    for (std::size_t p = 0; p < portalCount; ++p) {
        // -FLT_MAX marks a polygon not reached; any reached value is at least 0, since negative
        // limits were read as FLT_MAX.
        std::vector<float> width(polygonCount, -FLT_MAX);
        std::vector<float> depth(polygonCount, -FLT_MAX);
        std::priority_queue<Entry> byWidth;
        std::priority_queue<Entry> byDepth;
        for (const auto& [polygon, edge] : beside[p]) {
            const NavPolygon* start = region._polygons[polygon];
            // A way starting at this portal is limited by the edge crossed into the region and by
            // the first polygon's clearance.
            const float w = std::min(unlimited(edge->_width), unlimited(start->_clearance));
            if (w > width[polygon]) {
                width[polygon] = w;
                byWidth.push({w, polygon});
            }
            const float d = unlimited(start->_depth);
            if (d > depth[polygon]) {
                depth[polygon] = d;
                byDepth.push({d, polygon});
            }
        }
        // Bottleneck searches: the best way keeps the largest smallest value along it.
        auto widest = [&](std::priority_queue<Entry>& queue, std::vector<float>& best, bool useWidth) {
            // The largest value is settled first, as in Dijkstra with min replaced by max. A way's
            // value is the smallest step along it, so a polygon's first settled value is its best.
            while (!queue.empty()) {
                const auto [value, index] = queue.top();
                queue.pop();
                // Stale entries superseded by a better push are skipped.
                if (value < best[index]) {
                    continue;
                }
                const NavPolygon* polygon = region._polygons[index];
                for (const NavEdge* edge : polygon->_edges) {
                    const NavPolygon* next = edge->GetOtherPolygon(polygon);
                    if (next == nullptr || next->_region != &region) {
                        continue;
                    }
                    const int n = local[next->_index];
                    const float step = useWidth
                                           ? std::min(unlimited(edge->_width), unlimited(next->_clearance))
                                           : unlimited(next->_depth);
                    const float nv = std::min(value, step);
                    if (nv > best[n]) {
                        best[n] = nv;
                        queue.push({nv, n});
                    }
                }
            }
        };
        widest(byWidth, width, true);
        widest(byDepth, depth, false);
        for (std::size_t q = 0; q < portalCount; ++q) {
            if (q == p) {
                continue;
            }
            NavPortalLink link;
            link.portal = region._portals[q];
            bool connected = false;
            float bestWidth = -FLT_MAX;
            float bestDepth = -FLT_MAX;
            // Both searches start from the same polygons, cross the same edges and push only
            // values of at least 0, so they reach the same polygons; checking the width array
            // alone is enough.
            for (const auto& [polygon, edge] : beside[q]) {
                // The bottleneck search reaches every polygon connected inside the region.
                connected = connected || width[polygon] > -FLT_MAX;
                bestWidth = std::max(bestWidth, std::min(width[polygon], unlimited(edge->_width)));
                bestDepth = std::max(bestDepth, depth[polygon]);
            }
            if (!connected) {
                continue;  // not connected inside the region
            }
            // Side 1 when this region is the portal's side 0, and side 0 otherwise: the link names
            // portal q's side in the neighbouring region.
            link.entered =
                NavPortalSide{link.portal, _portals[link.portal].regions[0] == region._index ? 1 : 0}.Node();
            // FLT_MAX, meaning no limit met on the way, is stored back as −1, the mesh's mark for
            // no limit.
            link.width = bestWidth >= FLT_MAX ? -1.0f : bestWidth;
            link.depth = bestDepth >= FLT_MAX ? -1.0f : bestDepth;
            region._portalLinks[p].push_back(link);
        }
    }
}

// Indices outside the flag list, including vertices used by no edge, count as not on the outline.
bool NavMesh::IsOutlineVertex(int vertexIndex) const {
    return vertexIndex >= 0 && static_cast<std::size_t>(vertexIndex) < _outlineVertices.size() &&
           _outlineVertices[vertexIndex] != 0;
}

// Compares the stored pointer, so a polygon of another mesh with the same index is not owned.
bool NavMesh::Owns(const NavPolygon* polygon) const {
    return polygon != nullptr && polygon->_index >= 0 &&
           static_cast<std::size_t>(polygon->_index) < _polygons.size() &&
           _polygons[polygon->_index] == polygon;
}

const std::vector<int>* NavMesh::GridCell(const Vec3& point) const {
    // Non-finite coordinates are rejected before the float-to-int conversion below.
    if (_grid.empty() || !std::isfinite(point.x) || !std::isfinite(point.y) || !std::isfinite(point.z)) {
        return nullptr;
    }
    const float fx = (point.x - _bmin.x) / _cellSize;
    const float fz = (point.z - _bmin.z) / _cellSize;
    // Points outside the mesh bounds get no cell, so the grid slack helps only inside them.
    if (fx < 0.0f || fz < 0.0f || fx >= static_cast<float>(_gridWidth) ||
        fz >= static_cast<float>(_gridHeight)) {
        return nullptr;
    }
    return &_grid[static_cast<std::size_t>(fz) * _gridWidth + static_cast<std::size_t>(fx)];
}

// Among polygons whose outline holds the point within `tolerance`, the one whose surface is
// vertically closest wins; a negative heightTolerance sets no height limit.
NavPolygon* NavMesh::LocateXZ(const Vec3& point, float tolerance, float heightTolerance) const {
    const std::vector<int>* cell = GridCell(point);
    if (cell == nullptr) {
        return nullptr;
    }
    NavPolygon* best = nullptr;
    float bestGap = FLT_MAX;
    for (int index : *cell) {
        NavPolygon* polygon = _polygons[index];
        if (!polygon->ContainsXZ(point, tolerance)) {
            continue;
        }
        const float gap = std::fabs(polygon->GetHeightAt(point.x, point.z) - point.y);
        // Strictly smaller gaps win, so of equal gaps the polygon filed first in the cell is kept.
        if (gap < bestGap && (heightTolerance < 0.0f || gap <= heightTolerance)) {
            best = polygon;
            bestGap = gap;
        }
    }
    return best;
}

// Grid lookup first. Failing that, every polygon is checked, each by the 3D distance to its
// closest point in (x, z), within searchDistance.
NavPolygon* NavMesh::FindPolygon(const Vec3& point, float heightTolerance, Vec3* closestPoint,
                                 float searchDistance) const {
    if (NavPolygon* polygon = LocateXZ(point, kContainTolerance, heightTolerance)) {
        if (closestPoint != nullptr) {
            *closestPoint = polygon->ClosestPointXZ(point);
        }
        return polygon;
    }
    // A zero, negative or NaN searchDistance turns off the full scan.
    if (!(searchDistance > 0.0f) || !std::isfinite(point.x) || !std::isfinite(point.y) ||
        !std::isfinite(point.z)) {
        return nullptr;
    }
    NavPolygon* best = nullptr;
    Vec3 bestPoint;
    float bestDistance = searchDistance;
    for (NavPolygon* polygon : _polygons) {
        const Vec3 candidate = polygon->ClosestPointXZ(point);
        const float distance = NavGeometry::Distance(point, candidate);
        // `<=` lets a later polygon at the same distance replace an earlier one.
        if (distance <= bestDistance) {
            bestDistance = distance;
            best = polygon;
            bestPoint = candidate;
        }
    }
    if (best != nullptr && closestPoint != nullptr) {
        *closestPoint = bestPoint;
    }
    return best;
}

// The first polygon in the cell that holds the point and admits the depth wins, with no height
// comparison; cell lists are in polygon index order.
NavPolygon* NavMesh::FindPolygonAtDepth(const Vec3& point, float depth) const {
    const std::vector<int>* cell = GridCell(point);
    if (cell == nullptr) {
        return nullptr;
    }
    for (int index : *cell) {
        NavPolygon* polygon = _polygons[index];
        if (polygon->ContainsXZ(point, kContainTolerance) && polygon->Admits(0.0f, depth)) {
            return polygon;
        }
    }
    return nullptr;
}

NavPolygon* NavMesh::GetRandomPointNear(const NavPolygon* polygon, float distance, Vec3& point,
                                        float depth) const {
    std::vector<NavPolygon*> candidates;
    // Without a polygon of this mesh the candidates are every polygon deep enough, anywhere in the
    // mesh.
    if (polygon == nullptr || !Owns(polygon)) {
        for (NavPolygon* candidate : _polygons) {
            if (candidate->Admits(0.0f, depth)) {
                candidates.push_back(candidate);
            }
        }
    } else {
        // Breadth-first through polygons deep enough, as far as the distance reaches.
        std::vector<char> seen(_polygons.size(), 0);
        // The start polygon is a candidate even when it is not deep enough itself.
        candidates.push_back(_polygons[polygon->_index]);
        seen[polygon->_index] = 1;
        for (std::size_t i = 0; i < candidates.size(); ++i) {
            for (NavPolygon* next : candidates[i]->_neighbours) {
                // Distance is measured from the start polygon's centre to each neighbour's centre,
                // in the water plane, so the reach is a disc round the start rather than a length
                // along the way.
                if (!seen[next->_index] && next->Admits(0.0f, depth) &&
                    NavGeometry::DistanceXZ(polygon->_centre, next->_centre) <= distance) {
                    seen[next->_index] = 1;
                    candidates.push_back(next);
                }
            }
        }
    }
    if (candidates.empty()) {
        return nullptr;
    }
    float total = 0.0f;
    for (const NavPolygon* candidate : candidates) {
        total += candidate->_area;
    }
    // Picks by area, so larger polygons are chosen more often. Example: areas 1 and 3 with pick
    // 2.5: 2.5 is over 1, which leaves 1.5, and that lies within 3, so the second polygon is
    // chosen.
    float pick = static_cast<float>(EngineRandom::Next()) / static_cast<float>(EngineRandom::kMax) * total;
    // The last candidate is the default in case rounding leaves `pick` above every area.
    NavPolygon* chosen = candidates.back();
    for (NavPolygon* candidate : candidates) {
        if (pick <= candidate->_area) {
            chosen = candidate;
            break;
        }
        pick -= candidate->_area;
    }
    point = chosen->GetRandomPoint();
    return chosen;
}

// Returns 1 only when the position lies on the mesh and 0 otherwise, even when a corrected point
// was written. correctedPoint is left untouched unless kContainCorrect is set and the mesh has
// outline edges.
int NavMesh::ContainsObject(const Vec3& position, int flags, Vec3& correctedPoint) const {
    if (LocateXZ(position, kContainTolerance, -1.0f) != nullptr) {
        return 1;
    }
    if ((flags & kContainCorrect) != 0) {
        Vec3 closest;
        NavEdge* edge = nullptr;
        if (GetClosestPoint(position, closest, &edge) && edge != nullptr) {
            // Step a little from the outline towards the polygon so the point is on the mesh.
            const NavPolygon* inside = edge->_sides[0];
            // An outline edge has only side 0, so that is the polygon the corrected point steps
            // into.
            const Vec3 toCentre = inside->_centre - closest;
            // At most 0.5, or half the way to the polygon's centre when that is closer: 4 away
            // gives 0.5, while 0.6 away gives 0.3.
            const float step = std::min(0.5f, 0.5f * toCentre.Length());
            correctedPoint = closest + toCentre.Normalized() * step;
        }
    }
    return 0;
}

// Prefers the closest polygon at or below the point, where a surface up to kStepSlack above still
// counts as below; only when none is found is the nearest polygon above used.
NavPolygon* NavMesh::PointToTriangle(const Vec3& point) const {
    const std::vector<int>* cell = GridCell(point);
    if (cell == nullptr) {
        return nullptr;
    }
    constexpr float kStepSlack = 0.5f;
    NavPolygon* below = nullptr;
    float belowGap = FLT_MAX;
    NavPolygon* above = nullptr;
    float aboveGap = FLT_MAX;
    for (int index : *cell) {
        NavPolygon* polygon = _polygons[index];
        if (!polygon->ContainsXZ(point, kContainTolerance)) {
            continue;
        }
        const float gap = point.y - polygon->GetHeightAt(point.x, point.z);
        if (gap >= -kStepSlack) {
            if (std::fabs(gap) < belowGap) {
                belowGap = std::fabs(gap);
                below = polygon;
            }
        } else if (-gap < aboveGap) {
            aboveGap = -gap;
            above = polygon;
        }
    }
    return below != nullptr ? below : above;
}

// Linear scan of every outline edge by squared 3D distance; with no outline edges `closest` is
// untouched and the result is false.
bool NavMesh::GetClosestPoint(const Vec3& point, Vec3& closest, NavEdge** edge) const {
    NavEdge* best = nullptr;
    float bestDistance = FLT_MAX;
    for (NavEdge* candidate : _boundaryEdges) {
        const Vec3 onEdge =
            NavGeometry::ClosestPointOnSegment(point, candidate->_vertices[0], candidate->_vertices[1]);
        const float distance = (onEdge - point).LengthSq();
        if (distance < bestDistance) {
            bestDistance = distance;
            best = candidate;
            closest = onEdge;
        }
    }
    if (edge != nullptr) {
        *edge = best;
    }
    return best != nullptr;
}

// Uses only the edge's own end points; no mesh data is read.
OrloMathLib::Vec3 NavMesh::GetClosestPoint(const Vec3& point, const NavEdge& edge) {
    return NavGeometry::ClosestPointOnSegment(point, edge.GetStart(), edge.GetEnd());
}

// Tries the given polygon, then the polygon at the point, then the nearest polygon anywhere
// (FLT_MAX search distance); the point is moved in (x, z) only.
bool NavMesh::ClampToTriangle(Vec3& point, const NavPolygon* polygon) const {
    if (polygon == nullptr) {
        polygon = PointToTriangle(point);
    }
    if (polygon == nullptr) {
        polygon = FindPolygon(point, -1.0f, nullptr, FLT_MAX);
    }
    if (polygon == nullptr) {
        return false;
    }
    point = polygon->ClosestPointXZ(point);
    return true;
}

bool NavMesh::IsPointInPolygon(const Vec3& point, const NavPolygon* polygon) {
    return polygon != nullptr && polygon->ContainsXZ(point, kContainTolerance);
}

// Crossing is tested seen from above; the heights of both segments at that crossing must then
// agree within `tolerance`, and the point reported lies on segment a.
bool NavMesh::Intersection3D(const Vec3& a0, const Vec3& a1, const Vec3& b0, const Vec3& b1,
                             Vec3* intersection, float tolerance) {
    float s = 0.0f;
    float t = 0.0f;
    if (!NavGeometry::SegmentsCrossXZ(a0, a1, b0, b1, s, t)) {
        return false;
    }
    const Vec3 onA = a0 + (a1 - a0) * s;
    const Vec3 onB = b0 + (b1 - b0) * t;
    // Segments that cross in the plane but at different heights, such as one above the other, do
    // not intersect.
    if (std::fabs(onA.y - onB.y) > tolerance) {
        return false;
    }
    if (intersection != nullptr) {
        *intersection = onA;
    }
    return true;
}

bool NavMesh::ListContainsPoly(const std::vector<NavPolygon*>& list, const NavPolygon* polygon) {
    return std::find(list.begin(), list.end(), polygon) != list.end();
}

bool NavMesh::ListContainsEdge(const std::vector<NavEdge*>& list, const NavEdge* edge) {
    return std::find(list.begin(), list.end(), edge) != list.end();
}

CustomEnums::PathFindState NavMesh::FindMainPath(Path* path) const {
    return PathSearch::Corridor(*this, path);
}

// Created on first use, even from const queries.
NavEntranceTable& NavMesh::EntranceTable() const {
    if (!_entranceTable) {
        _entranceTable = std::make_unique<NavEntranceTable>();
    }
    return *_entranceTable;
}

// LONG_MAX work finishes the tables in one call, and makeRoom lets this size drop the sizes asked
// about longest ago. The result is false when the mesh is not initialized or the size's tables
// would exceed the memory bound.
bool NavMesh::PrepareAgentSize(float width, float depth) const {
    return IsInitialized() && EntranceTable().Build(*this, width, depth, LONG_MAX, true);
}

// Never creates the table, so asking does not allocate anything.
bool NavMesh::IsAgentSizePrepared(float width, float depth) const {
    return IsInitialized() && _entranceTable && _entranceTable->IsReady(*this, width, depth);
}

CustomEnums::PathFindState NavMesh::FindPreparedPath(Path* path) const {
    return PathSearch::Polygons(*this, path, nullptr, true);
}

CustomEnums::PathFindState NavMesh::FindPathInPolygon(NavPolygon* polygon, Path* path) const {
    return PathSearch::Polygons(*this, path, polygon, true);
}

CustomEnums::PathFindState NavMesh::FindPolygonPath(Path* path) const {
    return PathSearch::Polygons(*this, path, nullptr, false);
}

// A null path is ignored; the path is marked enhanced only after its nodes are placed.
void NavMesh::EnhancePath(Path* path) const {
    if (path == nullptr) {
        return;
    }
    PathSearch::PlaceNodes(*this, *path);
    path->_enhanced = true;
}

}  // namespace Core
