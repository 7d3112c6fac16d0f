#include "MeshGenerator.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "OrloMathLib/HorizontalGeometry.h"
#include "OutlineTriangulator.h"

namespace MeshGen {
namespace {

using HorizontalGeometry::kPi;
using OrloMathLib::Vec2;
using OrloMathLib::Vec3;

/// Appends the points of segment a → b (without b) spaced about `spacing` apart; a natural shore wavers
/// sideways by up to `wobble` metres (zero at both ends), following a fixed pattern.
void AddSegment(Ring& ring, Vec2 a, Vec2 b, float spacing, float wobble) {
    const Vec2 d = b - a;
    const float length = d.Length();
    const int steps = std::max(1, static_cast<int>(std::ceil(length / spacing)));
    const Vec2 side = Vec2{-d.y, d.x} / std::max(length, 1e-6f);
    for (int i = 0; i < steps; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(steps);
        const float along = t * length;
        const float offset =
            wobble * std::sin(kPi * t) *
            (0.6f * std::sin(along / 97.0f + a.x * 0.01f) + 0.4f * std::sin(along / 31.0f + a.y * 0.02f));
        ring.push_back(a + d * t + side * offset);
    }
}

/// A ring through the corners, each side densified: natural sides every `spacing` metres and wavering,
/// built sides (piers, moles) every `builtSpacing` metres and straight.
Ring Densify(const std::vector<Vec2>& corners, const std::vector<bool>& natural, float spacing,
             float builtSpacing, float wobble) {
    Ring ring;
    for (std::size_t i = 0; i < corners.size(); ++i) {
        AddSegment(ring, corners[i], corners[(i + 1) % corners.size()], natural[i] ? spacing : builtSpacing,
                   natural[i] ? wobble : 0.0f);
    }
    return ring;
}

/// A round island of about `radius`, its shore wavering.
Ring Island(Vec2 centre, float radius, float spacing, int seed) {
    Ring ring;
    const int steps = std::max(12, static_cast<int>(2.0f * kPi * radius / spacing));
    for (int i = 0; i < steps; ++i) {
        // Clockwise seen with z up, like the holes CGAL is given; orientation does not matter to it.
        const float a = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(steps);
        const float r = radius * (1.0f + 0.18f * std::sin(3.0f * a + static_cast<float>(seed)) +
                                  0.08f * std::sin(7.0f * a + 2.0f * static_cast<float>(seed)));
        ring.push_back(centre + Vec2{std::cos(a), std::sin(a)} * r);
    }
    return ring;
}

/// Lifts a triangulation to y = `height`; triangles touching the outline get `shoreDepth`, the others
/// `openDepth` (negative: unlimited).
MeshData Lift(const Triangulation& triangulation, float height, float shoreDepth, float openDepth,
              const std::string& description) {
    MeshData mesh;
    mesh.description = description;
    for (const Vec2& p : triangulation.points) {
        mesh.vertices.emplace_back(p.x, height, p.y);
    }
    for (std::size_t i = 0; i + 2 < triangulation.triangles.size(); i += 3) {
        MeshFace face;
        bool shore = false;
        for (int k = 0; k < 3; ++k) {
            const int index = triangulation.triangles[i + k];
            face.vertices.push_back(index);
            shore = shore || triangulation.onOutline[index];
        }
        face.depth = shore ? shoreDepth : openDepth;
        mesh.faces.push_back(face);
    }
    return mesh;
}

/// Gives `shoreDepth` to the faces whose centre lies within `band` metres of a shore (the rings), the
/// others keep their depth. Shore segments are filed in a grid of `band`-sized cells.
void MarkShoreBand(MeshData& mesh, const std::vector<const Ring*>& shores, float band, float shoreDepth) {
    auto key = [band](float x, float z) {
        return std::make_pair(static_cast<long>(std::floor(x / band)),
                              static_cast<long>(std::floor(z / band)));
    };
    std::map<std::pair<long, long>, std::vector<std::pair<Vec2, Vec2>>> cells;
    for (const Ring* ring : shores) {
        for (std::size_t i = 0; i < ring->size(); ++i) {
            const Vec2 a = (*ring)[i];
            const Vec2 b = (*ring)[(i + 1) % ring->size()];
            const auto low = key(std::min(a.x, b.x), std::min(a.y, b.y));
            const auto high = key(std::max(a.x, b.x), std::max(a.y, b.y));
            for (long cx = low.first; cx <= high.first; ++cx) {
                for (long cz = low.second; cz <= high.second; ++cz) {
                    cells[{cx, cz}].push_back({a, b});
                }
            }
        }
    }
    for (MeshFace& face : mesh.faces) {
        Vec2 centre;
        for (int index : face.vertices) {
            centre += Vec2{mesh.vertices[index].x, mesh.vertices[index].z} /
                      static_cast<float>(face.vertices.size());
        }
        const auto home = key(centre.x, centre.y);
        bool nearShore = false;
        for (long cx = home.first - 1; cx <= home.first + 1 && !nearShore; ++cx) {
            for (long cz = home.second - 1; cz <= home.second + 1 && !nearShore; ++cz) {
                const auto found = cells.find({cx, cz});
                if (found == cells.end()) {
                    continue;
                }
                for (const auto& [a, b] : found->second) {
                    const Vec2 d = b - a;
                    const float t =
                        std::clamp((centre - a).Dot(d) / std::max(d.LengthSq(), 1e-12f), 0.0f, 1.0f);
                    if ((a + d * t - centre).Length() < band) {
                        nearShore = true;
                        break;
                    }
                }
            }
        }
        if (nearShore) {
            face.depth = shoreDepth;
        }
    }
}

}  // namespace

const std::vector<std::string>& MeshGenerator::Kinds() {
    static const std::vector<std::string> kinds{"open_sea", "channel", "harbour_small", "harbour_large",
                                                "quay",     "deck",    "terminal"};
    return kinds;
}

bool MeshGenerator::Generate(const std::string& kind, MeshData& out) {
    if (kind == "open_sea") {
        out = OpenSea();
    } else if (kind == "channel") {
        out = Channel();
    } else if (kind == "harbour_small") {
        out = Harbour(false);
    } else if (kind == "harbour_large") {
        out = Harbour(true);
    } else if (kind == "coast_large") {
        out = Harbour(true, 10.0f);
    } else if (kind == "quay") {
        out = Quay();
    } else if (kind == "deck") {
        out = Deck();
    } else if (kind == "terminal") {
        out = Terminal();
    } else {
        return false;
    }
    return true;
}

MeshData MeshGenerator::OpenSea(float size) {
    const float h = 0.5f * size;
    const Ring outer = Densify({{-h, -h}, {h, -h}, {h, h}, {-h, h}}, {false, false, false, false},
                               size / 10.0f, size / 10.0f, 0.0f);
    return Lift(OutlineTriangulator::Triangulate(outer, {}, {}, size / 12.0f), 0.0f, -1.0f, -1.0f,
                "open sea, " + std::to_string(static_cast<int>(size)) + " m square, unlimited depth");
}

MeshData MeshGenerator::Channel(float width, float length) {
    // Centre line x = 400 sin(2π z / length): an S-bend; banks at ± half the width, measured across.
    const int steps = static_cast<int>(length / 50.0f);
    std::vector<Vec2> west;
    std::vector<Vec2> east;
    for (int i = 0; i <= steps; ++i) {
        const float z = length * static_cast<float>(i) / static_cast<float>(steps);
        const float x = 400.0f * std::sin(2.0f * kPi * z / length);
        const float slope = 400.0f * 2.0f * kPi / length * std::cos(2.0f * kPi * z / length);
        const Vec2 normal = Vec2{1.0f, -slope}.Normalized();
        west.push_back(Vec2{x, z} - normal * (0.5f * width));
        east.push_back(Vec2{x, z} + normal * (0.5f * width));
    }
    Ring outer(west.begin(), west.end());
    outer.insert(outer.end(), east.rbegin(), east.rend());
    return Lift(OutlineTriangulator::Triangulate(outer, {}, {}, 120.0f), 0.0f, 4.0f, 15.0f,
                "channel " + std::to_string(static_cast<int>(width)) + " m wide, " +
                    std::to_string(static_cast<int>(length)) +
                    " m long; 4 m deep at the banks, 15 m elsewhere");
}

MeshData MeshGenerator::Harbour(bool large, float scale) {
    // The large variant follows the natural shores closely and the built ones coarsely, so the water
    // between piers and in the entrance is spanned by long edges from side to side. Scaled up, the natural
    // shores keep their sampling: a long coastline of small faces.
    const float spacing = large ? 4.5f : 60.0f;
    const float builtSpacing = (large ? 150.0f : 60.0f) * scale;
    const float wobble = (large ? 12.0f : 0.0f) * scale;
    // Corners counter-clockwise from the south-west, with the entrance in the south and pier notches in
    // the north and east shores. The outer sea strip lies south of a 600 m entrance channel.
    std::vector<Vec2> corners;
    std::vector<bool> natural;
    auto corner = [&](float x, float z, bool naturalSide) {
        corners.push_back({x * scale, z * scale});
        natural.push_back(naturalSide);
    };
    const float south = -1750.0f;
    const float north = 1750.0f;
    const float westX = -2500.0f;
    const float eastX = 2500.0f;
    corner(westX, south, true);
    corner(-100.0f, south, false);           // west side of the entrance
    corner(-100.0f, south - 600.0f, false);  // down the entrance channel
    corner(-1500.0f, south - 600.0f, true);  // outer sea strip
    corner(-1500.0f, south - 1400.0f, false);
    corner(1500.0f, south - 1400.0f, false);
    corner(1500.0f, south - 600.0f, true);
    corner(100.0f, south - 600.0f, false);
    corner(100.0f, south, true);
    corner(eastX, south, true);
    // East shore with five piers reaching west, 60 m wide and 350 m long.
    for (int i = 0; i < 5; ++i) {
        const float z0 = -1100.0f + 550.0f * static_cast<float>(i);
        corner(eastX, z0, false);
        corner(eastX - 350.0f, z0, false);
        corner(eastX - 350.0f, z0 + 60.0f, false);
        corner(eastX, z0 + 60.0f, true);
    }
    corner(eastX, north, true);
    // North shore with ten piers reaching south, 40 m wide and 420 m long, east to west.
    for (int i = 0; i < 10; ++i) {
        const float x0 = 2000.0f - 420.0f * static_cast<float>(i);
        corner(x0, north, false);
        corner(x0, north - 420.0f, false);
        corner(x0 - 40.0f, north - 420.0f, false);
        corner(x0 - 40.0f, north, true);
    }
    corner(westX, north, true);
    const Ring outer = Densify(corners, natural, spacing, builtSpacing, wobble);

    struct IslandShape {
        float x, z, radius;
    };
    const IslandShape islands[] = {{-1500.0f, 300.0f, 260.0f},
                                   {-700.0f, -600.0f, 180.0f},
                                   {300.0f, 200.0f, 220.0f},
                                   {1100.0f, -800.0f, 150.0f},
                                   {-1900.0f, -1200.0f, 120.0f}};
    std::vector<Ring> holes;
    std::vector<Vec2> seeds;
    int seed = 1;
    for (const IslandShape& island : islands) {
        holes.push_back(Island({island.x * scale, island.z * scale}, island.radius * scale, spacing, seed++));
        seeds.push_back({island.x * scale, island.z * scale});
    }
    const float maxEdge = (large ? 400.0f : 500.0f) * scale;
    // Shallow where a face's centre lies within 20 m of a shore: long faces spanning the water stay deep.
    MeshData mesh = Lift(
        OutlineTriangulator::Triangulate(outer, holes, seeds, maxEdge), 0.0f, 14.0f, 14.0f,
        scale == 1.0f
            ? std::string("harbour basin 5 km x 3.5 km, 15 piers, 5 islands, 200 m entrance (") +
                  (large ? "large" : "small") + " variant); 4 m deep within 20 m of the shore, 14 m elsewhere"
            : "coastline: the large harbour " + std::to_string(static_cast<int>(scale)) +
                  " times its size, natural shores sampled every 4.5 m; 4 m deep within 20 m "
                  "of the shore, 14 m elsewhere");
    std::vector<const Ring*> shores{&outer};
    for (const Ring& hole : holes) {
        shores.push_back(&hole);
    }
    MarkShoreBand(mesh, shores, 20.0f, 4.0f);
    return mesh;
}

MeshData MeshGenerator::Quay() {
    MeshData mesh;
    mesh.description = "quay 120 m x 36 m at y = 0 with ramps of 10 m run at 0, 20, 40 and 70 degrees";
    constexpr int kCellsX = 20;
    constexpr int kCellsZ = 6;
    constexpr float kCell = 6.0f;
    auto vertex = [&](float x, float y, float z) {
        mesh.vertices.emplace_back(x, y, z);
        return static_cast<int>(mesh.vertices.size()) - 1;
    };
    std::vector<int> grid;
    for (int z = 0; z <= kCellsZ; ++z) {
        for (int x = 0; x <= kCellsX; ++x) {
            grid.push_back(vertex(static_cast<float>(x) * kCell, 0.0f, static_cast<float>(z) * kCell));
        }
    }
    auto at = [&](int x, int z) { return grid[z * (kCellsX + 1) + x]; };
    for (int z = 0; z < kCellsZ; ++z) {
        for (int x = 0; x < kCellsX; ++x) {
            mesh.faces.push_back(
                {{at(x, z), at(x + 1, z), at(x + 1, z + 1), at(x, z + 1)}, "quay", -1.0f, -1.0f});
        }
    }
    // Ramps leave the north edge (z = 36) above cells 2, 7, 12 and 17; two 5 m quads of run, then a 6 m
    // landing.
    const int rampCells[] = {2, 7, 12, 17};
    const int angles[] = {0, 20, 40, 70};
    const float northZ = kCellsZ * kCell;
    for (int r = 0; r < 4; ++r) {
        const float rise = 10.0f * std::tan(static_cast<float>(angles[r]) * kPi / 180.0f);
        const float x0 = static_cast<float>(rampCells[r]) * kCell;
        const float x1 = x0 + kCell;
        int left = at(rampCells[r], kCellsZ);
        int right = at(rampCells[r] + 1, kCellsZ);
        const std::string group = "ramp" + std::to_string(angles[r]);
        for (int step = 1; step <= 3; ++step) {
            const float run = step <= 2 ? 5.0f * static_cast<float>(step) : 16.0f;
            const float height = step <= 2 ? rise * static_cast<float>(step) / 2.0f : rise;
            const int nextLeft = vertex(x0, height, northZ + run);
            const int nextRight = vertex(x1, height, northZ + run);
            mesh.faces.push_back({{left, right, nextRight, nextLeft}, group, -1.0f, -1.0f});
            left = nextLeft;
            right = nextRight;
        }
    }
    return mesh;
}

MeshData MeshGenerator::Deck() {
    // Stern at z = −50, sides at x = ±10 up to z = 30, then the bow curving to a point at z = 55.
    Ring outer;
    AddSegment(outer, {-10.0f, -50.0f}, {10.0f, -50.0f}, 2.0f, 0.0f);
    AddSegment(outer, {10.0f, -50.0f}, {10.0f, 30.0f}, 2.0f, 0.0f);
    for (int i = 0; i < 12; ++i) {
        const float t = static_cast<float>(i) / 12.0f;
        outer.push_back({10.0f * std::cos(0.5f * kPi * t), 30.0f + 25.0f * std::sin(0.5f * kPi * t)});
    }
    for (int i = 0; i < 12; ++i) {
        const float t = static_cast<float>(i) / 12.0f;
        outer.push_back({-10.0f * std::sin(0.5f * kPi * t), 30.0f + 25.0f * std::cos(0.5f * kPi * t)});
    }
    AddSegment(outer, {-10.0f, 30.0f}, {-10.0f, -50.0f}, 2.0f, 0.0f);
    auto rectangle = [](float x0, float z0, float x1, float z1) {
        return Ring{{x0, z0}, {x1, z0}, {x1, z1}, {x0, z1}};
    };
    const std::vector<Ring> holes{rectangle(-6.0f, -40.0f, 6.0f, -22.0f), rectangle(-4.0f, -4.0f, 4.0f, 6.0f),
                                  rectangle(-4.0f, 12.0f, 4.0f, 22.0f)};
    const std::vector<Vec2> seeds{{0.0f, -31.0f}, {0.0f, 1.0f}, {0.0f, 17.0f}};
    return Lift(OutlineTriangulator::Triangulate(outer, holes, seeds, 3.0f), 8.0f, -1.0f, -1.0f,
                "ship's main deck at y = 8, 105 m x 20 m, deckhouse and two hatches");
}

MeshData MeshGenerator::Terminal() {
    MeshData mesh;
    mesh.description =
        "ferry terminal forecourt 300 m x 200 m at y = 0: buildings, kiosks, a 1.5 m passage, a 3 m "
        "corridor, "
        "a 1.2 m door and a 36 degree ramp";
    struct Box {
        float x0, z0, x1, z1;
    };
    std::vector<Box> holes{
        {20.0f, 120.0f, 80.0f, 160.0f},  // terminal building
        {150.0f, 40.0f, 200.0f, 80.0f},  // warehouses with a 1.5 m passage between them
        {201.5f, 40.0f, 250.0f, 80.0f},
        {100.0f, 0.0f, 101.0f, 90.0f},  // fence with a 1.2 m door at z = 90
        {100.0f, 91.2f, 101.0f, 110.0f},
        {260.0f, 10.0f, 295.0f, 30.0f},  // sheds with a 3 m corridor between them
        {260.0f, 33.0f, 295.0f, 50.0f},
    };
    for (int i = 0; i < 10; ++i) {
        const float x = 120.0f + 16.0f * static_cast<float>(i);
        holes.push_back({x, 150.0f, x + 4.0f, 154.0f});  // kiosks in a row
    }
    // Grid lines every 4 m plus every hole's sides, so each cell lies wholly inside or outside a hole.
    auto lines = [&](float extent, bool alongX) {
        std::vector<float> at;
        for (float v = 0.0f; v <= extent + 0.01f; v += 4.0f) {
            at.push_back(v);
        }
        for (const Box& box : holes) {
            at.push_back(alongX ? box.x0 : box.z0);
            at.push_back(alongX ? box.x1 : box.z1);
        }
        std::sort(at.begin(), at.end());
        at.erase(std::unique(at.begin(), at.end(), [](float a, float b) { return std::fabs(a - b) < 0.01f; }),
                 at.end());
        return at;
    };
    const std::vector<float> xs = lines(300.0f, true);
    const std::vector<float> zs = lines(200.0f, false);
    const int columns = static_cast<int>(xs.size());
    for (float z : zs) {
        for (float x : xs) {
            mesh.vertices.emplace_back(x, 0.0f, z);
        }
    }
    auto at = [&](int column, int row) { return row * columns + column; };
    for (std::size_t row = 0; row + 1 < zs.size(); ++row) {
        for (std::size_t column = 0; column + 1 < xs.size(); ++column) {
            const float cx = 0.5f * (xs[column] + xs[column + 1]);
            const float cz = 0.5f * (zs[row] + zs[row + 1]);
            const bool inHole = std::any_of(holes.begin(), holes.end(), [&](const Box& box) {
                return cx > box.x0 && cx < box.x1 && cz > box.z0 && cz < box.z1;
            });
            if (!inHole) {
                const int c = static_cast<int>(column);
                const int r = static_cast<int>(row);
                mesh.faces.push_back(
                    {{at(c, r), at(c + 1, r), at(c + 1, r + 1), at(c, r + 1)}, "", -1.0f, -1.0f});
            }
        }
    }
    // The ramp leaves the north edge over x = 140 … 148 (two cells): two runs of 5 m at 36°, then an 8 m
    // landing.
    const float rise = 10.0f * std::tan(36.0f * kPi / 180.0f);
    const int northRow = static_cast<int>(zs.size()) - 1;
    const int firstColumn = static_cast<int>(
        std::find_if(xs.begin(), xs.end(), [](float x) { return x > 139.99f; }) - xs.begin());
    std::vector<int> edge{at(firstColumn, northRow), at(firstColumn + 1, northRow),
                          at(firstColumn + 2, northRow)};
    for (int step = 1; step <= 3; ++step) {
        const float run = step <= 2 ? 5.0f * static_cast<float>(step) : 18.0f;
        const float height = step <= 2 ? rise * static_cast<float>(step) / 2.0f : rise;
        std::vector<int> next;
        for (int k = 0; k < 3; ++k) {
            mesh.vertices.emplace_back(xs[firstColumn + k], height, 200.0f + run);
            next.push_back(static_cast<int>(mesh.vertices.size()) - 1);
        }
        for (int k = 0; k < 2; ++k) {
            mesh.faces.push_back({{edge[k], edge[k + 1], next[k + 1], next[k]}, "", -1.0f, -1.0f});
        }
        edge = next;
    }
    return mesh;
}

}  // namespace MeshGen
