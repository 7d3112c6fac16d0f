#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "Core/CoreEngine.h"
#include "Core/EngineClock.h"
#include "Core/EngineRandom.h"
#include "Core/ErrorLog.h"
#include "Core/NavGeometry.h"
#include "Core/NavMesh.h"
#include "Core/Path.h"
#include "GridMesh.h"
#include "MeshChecks.h"
#include "support/QuietLog.h"

namespace {

using Core::NavMesh;
using Core::Path;
using CustomEnums::PathFindState;
using OrloMathLib::Vec3;

/// Runs the full two-level search the way a vessel does: corridor first, then each region in turn.
/// Returns the crossed edges of all legs and the total length; each leg is checked to be sound.
PathFindState TwoLevel(const NavMesh& mesh, const Vec3& from, const Vec3& to, float width, float depth,
                       std::vector<Core::NavEdge>& nodes, float& length) {
    Path path;
    path.SetParameters(from, to, nullptr, nullptr, width, 2.0f, depth, -1.0f);
    const PathFindState corridor = mesh.FindMainPath(&path);
    if (corridor != PathFindState::OK) {
        return corridor;
    }
    std::vector<Core::NavEdge> legs = path.GetPathNodesCopy();
    legs.emplace_back(to, to);
    legs.back().SetPolygon(mesh.FindPolygon(to, -1.0f));
    Vec3 position = from;
    length = 0.0f;
    nodes.clear();
    for (const Core::NavEdge& leg : legs) {
        path.SetParameters(position, leg.GetPoint(), nullptr, leg.GetPolygon(), width, 2.0f, depth, -1.0f);
        const PathFindState state = mesh.FindPreparedPath(&path);
        if (state != PathFindState::OK) {
            return state;
        }
        NavTest::ExpectSoundPath(mesh, path, width, 0.5f * width);
        for (const Core::NavEdge& node : path.GetNodes()) {
            nodes.push_back(node);
        }
        length += path.GetLength();
        position = leg.GetPoint();
    }
    return PathFindState::OK;
}

/// A corridor's nodes: each on an entrance edge wide enough for the agent, bound to the polygon it enters, in
/// another region than the one reached so far (legs too short to steer are left out, so not always the
/// next one), the last in the destination's region.
void ExpectRegionCrossings(const NavMesh& mesh, const std::vector<Core::NavEdge>& corridor, const Vec3& from,
                           const Vec3& to, float width) {
    ASSERT_FALSE(corridor.empty());
    const Core::NavRegion* region = mesh.FindPolygon(from, -1.0f)->GetRegion();
    for (const Core::NavEdge& node : corridor) {
        EXPECT_TRUE(node.IsEntrance());
        EXPECT_GE(node.GetWidth(), width);
        ASSERT_NE(nullptr, node.GetPolygon());
        EXPECT_TRUE(node.GetPolygon() == node.GetPolygon(0) || node.GetPolygon() == node.GetPolygon(1));
        EXPECT_NE(node.GetPolygon()->GetRegion(), region);
        region = node.GetPolygon()->GetRegion();
    }
    EXPECT_EQ(mesh.FindPolygon(to, -1.0f)->GetRegion(), region);
}

/// A 400 × 200 m basin of 10 m cells with a wall across it. The wall has a 10 m gap at the bottom, a 40 m
/// gap at the top, and a shallow strip (2 m) in front of the wide gap.
class PathSearchTest : public SeasimTest::QuietLog<> {
protected:
    void SetUp() override {
        QuietLog::SetUp();
        grid.cellsX = 40;
        grid.cellsZ = 20;
        grid.blocked = [](int x, int z) { return x == 20 && z != 1 && (z < 14 || z > 17); };
        grid.prelude = [](int x, int z) {
            return (x == 19 && z >= 14 && z <= 17) ? std::string("#nav depth 2\n")
                                                   : std::string("#nav depth 30\n");
        };
        mesh = NavMesh::LoadObjText(grid.Text(), "walled.obj");
        ASSERT_TRUE(mesh);
        Core::EngineClock::SetMode(Core::EngineClock::Mode::Simulated);
    }
    void TearDown() override { Core::EngineClock::SetMode(Core::EngineClock::Mode::Realtime); }

    PathFindState Hierarchical(const Vec3& from, const Vec3& to, float width, float depth,
                               std::vector<Core::NavEdge>& nodes, float& length) {
        return TwoLevel(*mesh, from, to, width, depth, nodes, length);
    }

    NavTest::GridMesh grid;
    std::unique_ptr<NavMesh> mesh;
};

TEST_F(PathSearchTest, PolygonPathsAreSoundStraightAndPickTheGapTheAgentFits) {
    struct Case {
        float width;
        float depth;
        bool throughWideGap;
    };
    // A small boat takes the near 10 m gap, a 20 m wide one must use the 40 m gap, also when it draws 1 m
    // (the strip in front of the gap is 2 m deep).
    const Case cases[] = {{2.0f, 0.0f, false}, {20.0f, 0.0f, true}, {20.0f, -1.0f, true}};
    for (const Case& c : cases) {
        Path path;
        path.SetParameters({105, 0, 15}, {305, 0, 25}, nullptr, nullptr, c.width, 2.0f, c.depth, -1.0f);
        ASSERT_EQ(PathFindState::OK, mesh->FindPolygonPath(&path)) << c.width;
        NavTest::ExpectSoundPath(*mesh, path, c.width, 0.5f * c.width);
        bool wideGap = false;
        for (const Core::NavEdge& node : path.GetNodes()) {
            wideGap = wideGap || node.GetPoint().z > 100.0f;
        }
        EXPECT_EQ(c.throughWideGap, wideGap) << c.width;
    }
    // Open water: along a row the line is straight; across the grid it stays within the polygons found,
    // close to the straight line.
    Path path;
    path.SetParameters({5, 0, 5}, {185, 0, 5}, nullptr, nullptr, 0.0f, 2.0f, 0.0f, -1.0f);
    ASSERT_EQ(PathFindState::OK, mesh->FindPolygonPath(&path));
    EXPECT_NEAR(180.0f, path.GetLength(), 0.01f);
    path.SetParameters({5, 0, 5}, {185, 0, 95}, nullptr, nullptr, 0.0f, 2.0f, 0.0f, -1.0f);
    ASSERT_EQ(PathFindState::OK, mesh->FindPolygonPath(&path));
    EXPECT_LT(path.GetLength(), 1.03f * std::sqrt(180.0f * 180.0f + 90.0f * 90.0f));
    // Around the wall corner: length of the two straight legs through the gap's corner (200, 20).
    path.SetParameters({150, 0, 190}, {250, 0, 190}, nullptr, nullptr, 0.0f, 2.0f, 0.0f, -1.0f);
    ASSERT_EQ(PathFindState::OK, mesh->FindPolygonPath(&path));
    NavTest::ExpectSoundPath(*mesh, path, 0.0f, 0.0f);
    const float around = 2.0f * std::sqrt(50.0f * 50.0f + 10.0f * 10.0f);
    EXPECT_GE(path.GetLength(), around - 0.01f);
    EXPECT_LT(path.GetLength(), around * 1.01f);
}

TEST_F(PathSearchTest, DepthRulesOutShallowPolygons) {
    Path path;
    // Draught 5 m: the shallow strip (x 190…200, z 140…180) is no destination and is gone round.
    path.SetParameters({195, 0, 125}, {195, 0, 155}, nullptr, nullptr, 0.0f, 2.0f, -5.0f, -1.0f);
    EXPECT_EQ(PathFindState::InvalidDest, mesh->FindPolygonPath(&path));
    path.SetParameters({195, 0, 125}, {195, 0, 185}, nullptr, nullptr, 0.0f, 2.0f, -5.0f, -1.0f);
    ASSERT_EQ(PathFindState::OK, mesh->FindPolygonPath(&path));
    for (const Core::NavPolygon* polygon : path.GetPolygons()) {
        EXPECT_TRUE(polygon->Admits(0.0f, -5.0f));
    }
    // And through the gap it is the only way to: no way at all.
    path.SetParameters({195, 0, 125}, {215, 0, 155}, nullptr, nullptr, 20.0f, 2.0f, -5.0f, -1.0f);
    EXPECT_EQ(PathFindState::NotFound, mesh->FindMainPath(&path));
    EXPECT_EQ(PathFindState::NotFound, mesh->FindPolygonPath(&path));
}

TEST_F(PathSearchTest, FailuresAnswerTheirResult) {
    Path path;
    path.SetParameters({-50, 0, 5}, {305, 0, 25}, nullptr, nullptr, 0.0f, 2.0f, 0.0f, -1.0f);
    EXPECT_EQ(PathFindState::InvalidStart, mesh->FindMainPath(&path));
    EXPECT_EQ(PathFindState::InvalidStart, mesh->FindPolygonPath(&path));
    path.SetParameters({5, 0, 5}, {205, 0, 55}, nullptr, nullptr, 0.0f, 2.0f, 0.0f,
                       -1.0f);  // inside the wall
    EXPECT_EQ(PathFindState::InvalidDest, mesh->FindMainPath(&path));
    EXPECT_EQ(PathFindState::InvalidDest, mesh->FindPreparedPath(&path));
    // Too wide for either gap: no way round.
    path.SetParameters({105, 0, 15}, {305, 0, 25}, nullptr, nullptr, 45.0f, 2.0f, 0.0f, -1.0f);
    EXPECT_EQ(PathFindState::NotFound, mesh->FindMainPath(&path));
    EXPECT_EQ(PathFindState::NotFound, mesh->FindPolygonPath(&path));
    EXPECT_EQ(PathFindState::NotFound, path.GetState());

    // An island basin not joined to the rest: answered before any node is expanded.
    grid.blocked = [](int x, int z) { return x == 20 || (x == 30 && z < 20); };
    auto split = NavMesh::LoadObjText(grid.Text(), "split.obj");
    ASSERT_TRUE(split);
    path.SetParameters({5, 0, 5}, {355, 0, 25}, nullptr, nullptr, 0.0f, 2.0f, 0.0f, -1.0f);
    EXPECT_EQ(PathFindState::NotFound, split->FindMainPath(&path));
    EXPECT_EQ(0, path.GetExpandedNodes());
    EXPECT_EQ(PathFindState::NotFound, split->FindPolygonPath(&path));
    EXPECT_EQ(nullptr, path.GetNodes().data());
    EXPECT_EQ(PathFindState::NotFound, mesh->FindMainPath(nullptr));
}

TEST_F(PathSearchTest, CorridorCrossesRegionsAndRefinesIntoASoundPath) {
    const Vec3 from{15, 0, 185};
    const Vec3 to{385, 0, 15};
    Path path;
    path.SetParameters(from, to, nullptr, nullptr, 8.0f, 2.0f, 0.0f, -1.0f);
    ASSERT_EQ(PathFindState::OK, mesh->FindMainPath(&path));
    const std::vector<Core::NavEdge> corridor = path.GetPathNodesCopy();
    ASSERT_FALSE(corridor.empty());
    ExpectRegionCrossings(*mesh, corridor, from, to, 8.0f);

    std::vector<Core::NavEdge> nodes;
    float length = 0.0f;
    ASSERT_EQ(PathFindState::OK, Hierarchical(from, to, 8.0f, 0.0f, nodes, length));
    Path flat;
    flat.SetParameters(from, to, nullptr, nullptr, 8.0f, 2.0f, 0.0f, -1.0f);
    ASSERT_EQ(PathFindState::OK, mesh->FindPolygonPath(&flat));
    EXPECT_LE(length, flat.GetLength() * 1.05f);
    // No way is shorter than the straight lines round the wide gap's lower corner (the flat search's
    // weighted estimate can leave its own path a little longer than the two-level one).
    const float shortest = Core::NavGeometry::Distance(from, {200, 0, 140}) + 10.0f +
                           Core::NavGeometry::Distance({210, 0, 140}, to);
    EXPECT_GE(length, shortest);

    // Same region: OK without nodes (the caller adds its goal).
    path.SetParameters({5, 0, 5}, {15, 0, 5}, nullptr, nullptr, 0.0f, 2.0f, 0.0f, -1.0f);
    EXPECT_EQ(PathFindState::OK, mesh->FindMainPath(&path));
    EXPECT_TRUE(path.GetNodes().empty());
}

TEST_F(PathSearchTest, TinyBudgetSplitsTheSearchAndGivesTheSamePath) {
    const Vec3 from{15, 0, 185};
    const Vec3 to{385, 0, 15};
    for (const bool corridor : {true, false}) {
        Path whole;
        whole.SetParameters(from, to, nullptr, nullptr, 4.0f, 2.0f, 0.0f, -1.0f);
        const auto run = [&](Path& path) {
            return corridor ? mesh->FindMainPath(&path) : mesh->FindPolygonPath(&path);
        };
        ASSERT_EQ(PathFindState::OK, run(whole));

        // 0.01 ms allows two nodes per call under the simulated clock.
        Path split;
        split.SetParameters(from, to, nullptr, nullptr, 4.0f, 2.0f, 0.0f, 0.01f);
        int calls = 1;
        PathFindState state = run(split);
        while (state == PathFindState::InProgress) {
            EXPECT_TRUE(split.IsInProgress());
            state = run(split);
            ++calls;
        }
        ASSERT_EQ(PathFindState::OK, state);
        EXPECT_GT(calls, 3);
        EXPECT_EQ(whole.GetExpandedNodes(), split.GetExpandedNodes());
        EXPECT_LE((whole.GetExpandedNodes() + 1) / 2, calls);
        ASSERT_EQ(whole.GetNodes().size(), split.GetNodes().size());
        for (std::size_t i = 0; i < whole.GetNodes().size(); ++i) {
            EXPECT_EQ(whole.GetNodes()[i].GetIndex(), split.GetNodes()[i].GetIndex());
            EXPECT_EQ(whole.GetNodes()[i].GetPoint(), split.GetNodes()[i].GetPoint());
        }
    }
}

TEST_F(PathSearchTest, SearchesInProgressOnOneMeshKeepTheirOwnStateAndCorridor) {
    // Two requests across the wall, each searched alone, then both split into calls of two nodes each,
    // taken in turn, with a whole search on the same mesh between the calls.
    const Vec3 ends[2][2] = {{{15, 0, 185}, {385, 0, 15}}, {{385, 0, 175}, {25, 0, 25}}};
    for (const bool corridor : {true, false}) {
        const auto run = [&](Path& path) {
            return corridor ? mesh->FindMainPath(&path) : mesh->FindPolygonPath(&path);
        };
        Path alone[2];
        Path split[2];
        PathFindState state[2];
        for (int i = 0; i < 2; ++i) {
            alone[i].SetParameters(ends[i][0], ends[i][1], nullptr, nullptr, 4.0f, 2.0f, 0.0f, -1.0f);
            ASSERT_EQ(PathFindState::OK, run(alone[i]));
            split[i].SetParameters(ends[i][0], ends[i][1], nullptr, nullptr, 4.0f, 2.0f, 0.0f, 0.01f);
            state[i] = PathFindState::InProgress;
        }
        int turns = 0;
        while (state[0] == PathFindState::InProgress || state[1] == PathFindState::InProgress) {
            for (int i = 0; i < 2; ++i) {
                if (state[i] == PathFindState::InProgress) {
                    state[i] = run(split[i]);
                }
                Path other;
                other.SetParameters({385, 0, 5}, {5, 0, 195}, nullptr, nullptr, 0.0f, 2.0f, 0.0f, -1.0f);
                ASSERT_EQ(PathFindState::OK, run(other));
            }
            ASSERT_LT(++turns, 1000);  // a search that loses its state starts over for ever
        }
        EXPECT_GT(turns, 3);
        for (int i = 0; i < 2; ++i) {
            ASSERT_EQ(PathFindState::OK, state[i]);
            EXPECT_EQ(alone[i].GetExpandedNodes(), split[i].GetExpandedNodes());
            ASSERT_EQ(alone[i].GetNodes().size(), split[i].GetNodes().size());
            for (std::size_t n = 0; n < alone[i].GetNodes().size(); ++n) {
                EXPECT_EQ(alone[i].GetNodes()[n].GetIndex(), split[i].GetNodes()[n].GetIndex());
                EXPECT_EQ(alone[i].GetNodes()[n].GetPoint(), split[i].GetNodes()[n].GetPoint());
            }
        }
        if (!corridor) {
            continue;
        }
        // Each path follows its own corridor, leg by leg in turn: every leg is that part of the chain (one
        // step per polygon), none an A* of its own.
        std::vector<Core::NavEdge> legs[2];
        Vec3 position[2];
        for (int i = 0; i < 2; ++i) {
            legs[i] = split[i].GetPathNodesCopy();
            ASSERT_FALSE(legs[i].empty());
            position[i] = ends[i][0];
        }
        for (std::size_t leg = 0; leg < std::max(legs[0].size(), legs[1].size()); ++leg) {
            for (int i = 0; i < 2; ++i) {
                if (leg >= legs[i].size()) {
                    continue;
                }
                const Core::NavEdge& node = legs[i][leg];
                split[i].SetParameters(position[i], node.GetPoint(), nullptr, node.GetPolygon(), 4.0f, 2.0f,
                                       0.0f, -1.0f);
                ASSERT_EQ(PathFindState::OK, mesh->FindPreparedPath(&split[i]));
                EXPECT_EQ(static_cast<int>(split[i].GetPolygons().size()), split[i].GetExpandedNodes());
                EXPECT_EQ(node.GetPolygon(), split[i].GetPolygons().back());
                position[i] = node.GetPoint();
            }
        }
    }
}

TEST_F(PathSearchTest, SearchInProgressOnAReloadedMeshIsCleared) {
    Path path;
    path.SetParameters({15, 0, 185}, {385, 0, 15}, nullptr, nullptr, 0.0f, 2.0f, 0.0f, 0.005f);
    ASSERT_EQ(PathFindState::InProgress, mesh->FindPolygonPath(&path));
    *mesh = std::move(*NavMesh::LoadObjText(grid.Text(), "walled.obj"));
    EXPECT_EQ(PathFindState::Clear, mesh->FindPolygonPath(&path));
    EXPECT_TRUE(path.GetNodes().empty());
    // The parameters stay: the next call starts afresh.
    path.SetParameters(path.GetStart(), path.GetDestination(), nullptr, nullptr, 0.0f, 2.0f, 0.0f, -1.0f);
    EXPECT_EQ(PathFindState::OK, mesh->FindPolygonPath(&path));
}

TEST_F(PathSearchTest, NodesAreWalkedOneByOneAndReplannedFromTheCurrentPolygon) {
    Path path;
    path.SetParameters({5, 0, 5}, {45, 0, 5}, nullptr, nullptr, 0.0f, 2.0f, 0.0f, -1.0f);
    ASSERT_EQ(PathFindState::OK, mesh->FindPolygonPath(&path));
    ASSERT_EQ(4u, path.GetNodes().size());
    Core::NavEdge* node = nullptr;
    ASSERT_TRUE(path.GetNextNavNode(node));
    EXPECT_EQ(&path.GetNodes()[0], node);
    ASSERT_TRUE(path.GetNextNavNode(node));  // not passed yet: the same node
    EXPECT_EQ(&path.GetNodes()[0], node);
    int walked = 1;
    while (path.HasNext()) {
        ASSERT_TRUE(path.GetNextNavNode(node));
        EXPECT_EQ(&path.GetNodes()[walked], node);
        ++walked;
    }
    EXPECT_EQ(4, walked);
    EXPECT_FALSE(path.GetNextNavNode(node));
    EXPECT_EQ(nullptr, node);
    path.Reset();
    EXPECT_FALSE(path.GetNextNavNode(node));

    // The agent drifted into the cell at x 20..30: a re-plan from there keeps the destination.
    Core::NavPolygon* drifted = mesh->FindPolygon({25, 0, 15}, -1.0f);
    path.SetParameters({25, 0, 15}, {45, 0, 5}, nullptr, nullptr, 0.0f, 2.0f, 0.0f, -1.0f);
    ASSERT_EQ(PathFindState::OK, mesh->FindPathInPolygon(drifted, &path));
    EXPECT_EQ(drifted, path.GetPolygons().front());
    EXPECT_EQ(3u, path.GetNodes().size());
}

}  // namespace

namespace {

TEST(PathSearchFallback, RegionSearchLeavesTheRegionsWhenTheyDoNotConnectForTheAgent) {
    SeasimTest::QuietenErrorLog();
    // Region "low" (z < 30) is split by a wall at x 60…70 with a 10 m gap; region "high" above is open.
    NavTest::GridMesh grid;
    grid.cellsX = 12;
    grid.cellsZ = 8;
    grid.blocked = [](int x, int z) { return x == 6 && (z == 0 || z == 2); };
    grid.group = [](int, int z) { return z < 3 ? std::string("low") : std::string("high"); };
    auto mesh = NavMesh::LoadObjText(grid.Text(), "neck.obj");
    ASSERT_TRUE(mesh);
    for (const float width : {4.0f, 15.0f}) {
        Path path;
        path.SetParameters({15, 0, 15}, {105, 0, 15}, nullptr, nullptr, width, 2.0f, 0.0f, -1.0f);
        ASSERT_EQ(PathFindState::OK, mesh->FindPreparedPath(&path)) << width;
        NavTest::ExpectSoundPath(*mesh, path, width, 0.5f * width);
        bool viaHigh = false;
        for (const Core::NavPolygon* polygon : path.GetPolygons()) {
            viaHigh = viaHigh || polygon->GetRegion()->GetName() == "high";
        }
        EXPECT_EQ(width > 10.0f, viaHigh) << width;
    }
}

TEST(PathSearchCorridor, PortalStepCrossesWhereTheShortestWayTouchesThePortal) {
    // Worked by hand; the portal search measures each step to this point.
    struct Case {
        const char* name;
        Vec3 a;
        Vec3 b;
        Vec3 from;
        Vec3 to;
        Vec3 expected;
    };
    const Case cases[] = {
        {"straight line through it", {0, 0, 0}, {10, 0, 0}, {2, 0, -5}, {8, 0, 5}, {5, 0, 0}},
        {"straight line past its end", {0, 0, 0}, {10, 0, 0}, {12, 0, -5}, {20, 0, 5}, {10, 0, 0}},
        // Touching from one side: 3 m along (√13 + √52), not an end or the middle.
        {"both on one side", {0, 0, 0}, {10, 0, 0}, {0, 0, 2}, {9, 0, 4}, {3, 0, 0}},
        {"both on one side, ends swapped", {10, 0, 0}, {0, 0, 0}, {0, 0, 2}, {9, 0, 4}, {3, 0, 0}},
        {"both on one side, past its end", {0, 0, 0}, {10, 0, 0}, {12, 0, 1}, {20, 0, 1}, {10, 0, 0}},
        {"starting on its line", {0, 0, 0}, {10, 0, 0}, {4, 0, 0}, {8, 0, 5}, {4, 0, 0}},
        {"height follows the portal", {0, 1, 0}, {10, 3, 0}, {2, 0, -5}, {8, 0, 5}, {5, 2, 0}},
    };
    for (const Case& c : cases) {
        const Vec3 at = Core::NavGeometry::ShortestWayCrossing(c.a, c.b, c.from, c.to);
        EXPECT_NEAR(c.expected.x, at.x, 1e-4f) << c.name;
        EXPECT_NEAR(c.expected.y, at.y, 1e-4f) << c.name;
        EXPECT_NEAR(c.expected.z, at.z, 1e-4f) << c.name;
    }
}

TEST(PathSearchCorridor, CrossingsLieOnTheShortLineWhicheverWayTheChannelIsSailed) {
    // The generated S-bend channel: the border at the bend's turning point runs across the channel in
    // several edges, and a crossing placed against a neighbour not yet settled lands tens of metres off
    // the short line, on opposite banks for the two directions.
    SeasimTest::QuietenErrorLog();
    auto mesh = NavMesh::LoadObj(SEASIM_SOURCE_DIR "/scenes/meshes/channel.obj");
    ASSERT_TRUE(mesh);
    const Vec3 south{297.3f, 0.0f, 800.0f};
    const Vec3 north{-200.0f, 0.0f, 5500.0f};
    std::vector<std::vector<Vec3>> crossings;
    for (const bool northwards : {true, false}) {
        Path path;
        path.SetParameters(northwards ? south : north, northwards ? north : south, nullptr, nullptr, 6.0f,
                           4.0f, -1.1f, -1.0f);
        ASSERT_EQ(PathFindState::OK, mesh->FindMainPath(&path));
        std::vector<Vec3> points;
        for (const Core::NavEdge& node : path.GetNodes()) {
            points.push_back(node.GetPoint());
        }
        if (!northwards) {
            std::reverse(points.begin(), points.end());
        }
        crossings.push_back(points);
    }
    ASSERT_EQ(crossings[0].size(), crossings[1].size());
    ASSERT_GE(crossings[0].size(), 3u);
    for (std::size_t i = 0; i < crossings[0].size(); ++i) {
        EXPECT_LT((crossings[0][i] - crossings[1][i]).HorizontalLength(), 0.5f)
            << i << ": (" << crossings[0][i].x << ", " << crossings[0][i].z << ") against ("
            << crossings[1][i].x << ", " << crossings[1][i].z << ")";
    }
}

}  // namespace

namespace {

TEST(PathSearchLength, TwoLevelPathsMatchTheShortestWayWorkedOutByHand) {
    Core::ErrorLog::SetEcho(false);
    const float diagonal = std::sqrt(150.0f * 150.0f + 50.0f * 50.0f);
    const float island = 2.0f * std::sqrt(100.0f * 100.0f + 10.0f * 10.0f) + 100.0f;
    // Half the agent's width is kept from outline corners: round the wall's end at (200, 166), not 160.
    const float roundWall = 2.0f * std::sqrt(50.0f * 50.0f + 111.0f * 111.0f) + 10.0f;
    struct Case {
        const char* name;
        std::function<bool(int, int)> blocked;
        Vec3 from;
        Vec3 to;
        float width;
        float shortest;
        /// How much longer the path may be: string pulling stays inside the polygons found, which on a
        /// grid of squares runs a little round their corners.
        float slack;
    };
    // 10 m cells, 40 × 30 of them; files without groups are cut into regions of about 96 cells.
    // An L: bottom arm and left arm 100 m wide, round the inner corner (100, 100).
    const auto lBend = [](int x, int z) { return x >= 10 && z >= 10; };
    // A square island (x 150…250, z 50…150): passed below or above, whichever is shorter.
    const auto squareIsland = [](int x, int z) { return x >= 15 && x < 25 && z >= 5 && z < 15; };
    // A wall at x 200…210 with a 10 m gap (z 50…60) and open above z 160: a point goes straight through the
    // gap, a 12 m wide agent round the wall's end.
    const auto wall = [](int x, int z) { return x == 20 && z != 5 && z < 16; };
    const Case cases[] = {
        {"L-bend", lBend, {250, 0, 50}, {50, 0, 250}, 0.0f, 2.0f * diagonal, 0.03f},
        {"island below", squareIsland, {50, 0, 60}, {350, 0, 60}, 0.0f, island, 0.03f},
        {"island above", squareIsland, {50, 0, 140}, {350, 0, 140}, 0.0f, island, 0.03f},
        {"gap for a point", wall, {150, 0, 55}, {250, 0, 55}, 0.0f, 100.0f, 0.001f},
        {"gap too narrow", wall, {150, 0, 55}, {250, 0, 55}, 12.0f, roundWall, 0.06f},
    };
    for (const Case& c : cases) {
        NavTest::GridMesh grid;
        grid.cellsX = 40;
        grid.cellsZ = 30;
        grid.blocked = c.blocked;
        auto mesh = NavMesh::LoadObjText(grid.Text(), "case.obj");
        ASSERT_TRUE(mesh) << c.name;
        ASSERT_GT(mesh->GetRegions().size(), 3u) << c.name;
        // Searched, then looked up in the table of ways between entrance edges.
        for (const bool tabled : {false, true}) {
            if (tabled) {
                ASSERT_TRUE(mesh->PrepareAgentSize(c.width, 0.0f)) << c.name;
            }
            std::vector<Core::NavEdge> nodes;
            float length = 0.0f;
            ASSERT_EQ(PathFindState::OK, TwoLevel(*mesh, c.from, c.to, c.width, 0.0f, nodes, length))
                << c.name << (tabled ? ", tabled" : "");
            // Never shorter than possible (through the island or the gap), and not much longer.
            EXPECT_GE(length, c.shortest - 0.05f) << c.name << (tabled ? ", tabled" : "");
            EXPECT_LT(length, (1.0f + c.slack) * c.shortest) << c.name << (tabled ? ", tabled" : "");
        }
    }
}

TEST(PathSearchTable, CorridorsAreLookedUpOnceTheTableIsBuiltSliceBySlice) {
    // The island basin of the case above, crossed from far left to far right below the island, in regions of
    // 4 × 4 cells: enough regions for corridor searches to build the table.
    Core::ErrorLog::SetEcho(false);
    NavTest::GridMesh grid;
    grid.cellsX = 40;
    grid.cellsZ = 30;
    grid.blocked = [](int x, int z) { return x >= 15 && x < 25 && z >= 5 && z < 15; };
    grid.group = [](int x, int z) { return "r" + std::to_string(x / 4) + "_" + std::to_string(z / 4); };
    auto mesh = NavMesh::LoadObjText(grid.Text(), "island.obj");
    ASSERT_TRUE(mesh);
    ASSERT_GE(mesh->GetRegions().size(), 64u);
    const Vec3 from{5, 0, 60};
    const Vec3 to{395, 0, 60};
    const float width = 10.0f;
    const float shortest = 2.0f * std::sqrt(145.0f * 145.0f + 10.0f * 10.0f) + 100.0f;
    // Each corridor search (one a frame) builds a slice until the table is ready; each answers with a sound
    // path.
    Core::CoreEngine& engine = Core::CoreEngine::Instance();
    int searches = 0;
    while (!mesh->IsAgentSizePrepared(width, 0.0f) && searches < 1000) {
        engine.Tick(0.05f);
        std::vector<Core::NavEdge> nodes;
        float length = 0.0f;
        ASSERT_EQ(PathFindState::OK, TwoLevel(*mesh, from, to, width, 0.0f, nodes, length));
        EXPECT_LT(length, 1.03f * shortest);
        ++searches;
    }
    EXPECT_GT(searches, 1);
    EXPECT_LT(searches, 1000);

    // Looked up: one node per region border the line crosses, bound to the polygon entered.
    Path path;
    path.SetParameters(from, to, nullptr, nullptr, width, 2.0f, 0.0f, -1.0f);
    ASSERT_EQ(PathFindState::OK, mesh->FindMainPath(&path));
    ExpectRegionCrossings(*mesh, path.GetNodes(), from, to, width);
    std::vector<Core::NavEdge> nodes;
    float length = 0.0f;
    ASSERT_EQ(PathFindState::OK, TwoLevel(*mesh, from, to, width, 0.0f, nodes, length));
    EXPECT_GE(length, shortest - 0.05f);
    EXPECT_LT(length, 1.03f * shortest);
    // The way back takes the same polygons: the same line.
    float lengthBack = 0.0f;
    ASSERT_EQ(PathFindState::OK, TwoLevel(*mesh, to, from, width, 0.0f, nodes, lengthBack));
    EXPECT_NEAR(length, lengthBack, 0.01f);

    // While the engine runs, the table grows one slice a frame however many agents search in it: three
    // searches a frame take as many frames as one search a frame took searches.
    *mesh = std::move(*NavMesh::LoadObjText(grid.Text(), "island.obj"));
    ASSERT_FALSE(mesh->IsAgentSizePrepared(width, 0.0f));
    int frames = 0;
    while (!mesh->IsAgentSizePrepared(width, 0.0f) && frames < 1000) {
        engine.Tick(0.05f);
        for (int agent = 0; agent < 3; ++agent) {
            ASSERT_EQ(PathFindState::OK, TwoLevel(*mesh, from, to, width, 0.0f, nodes, length));
        }
        ++frames;
    }
    EXPECT_EQ(frames, searches);

    // Each agent size has its own table; a new content has none, and one of few regions gets one only when
    // prepared.
    EXPECT_FALSE(mesh->IsAgentSizePrepared(12.0f, 0.0f));
    EXPECT_FALSE(mesh->IsAgentSizePrepared(width, -3.0f));
    grid.group = nullptr;
    *mesh = std::move(*NavMesh::LoadObjText(grid.Text(), "island.obj"));
    ASSERT_LT(mesh->GetRegions().size(), 64u);
    for (int search = 0; search < 10; ++search) {
        ASSERT_EQ(PathFindState::OK, TwoLevel(*mesh, from, to, width, 0.0f, nodes, length));
    }
    EXPECT_FALSE(mesh->IsAgentSizePrepared(width, 0.0f));
    EXPECT_TRUE(mesh->PrepareAgentSize(width, 0.0f));
    EXPECT_TRUE(mesh->IsAgentSizePrepared(width, 0.0f));
}

TEST(PathSearchLength, NoWayForTheAgentsSizeIsAnsweredWithoutASearch) {
    // The wall of the case above: nothing wider than the 140 m above it gets round it, though a point does.
    Core::ErrorLog::SetEcho(false);
    NavTest::GridMesh grid;
    grid.cellsX = 40;
    grid.cellsZ = 30;
    grid.blocked = [](int x, int z) { return x == 20 && z != 5 && z < 16; };
    auto mesh = NavMesh::LoadObjText(grid.Text(), "wall.obj");
    ASSERT_TRUE(mesh);
    for (const float depth : {0.0f, -2.0f}) {
        Path path;
        path.SetParameters({150, 0, 55}, {250, 0, 55}, nullptr, nullptr, 150.0f, 2.0f, depth, -1.0f);
        EXPECT_EQ(PathFindState::NotFound, mesh->FindMainPath(&path));
        EXPECT_EQ(0, path.GetExpandedNodes());
        EXPECT_EQ(PathFindState::NotFound, mesh->FindPreparedPath(&path));
        EXPECT_EQ(0, path.GetExpandedNodes());
        EXPECT_EQ(PathFindState::NotFound, mesh->FindPolygonPath(&path));
        EXPECT_EQ(0, path.GetExpandedNodes());
        // The agent that fits still gets its way after the one that did not.
        path.SetParameters({150, 0, 55}, {250, 0, 55}, nullptr, nullptr, 30.0f, 2.0f, depth, -1.0f);
        EXPECT_EQ(PathFindState::OK, mesh->FindMainPath(&path));
        EXPECT_GT(path.GetExpandedNodes(), 0);
    }
}

}  // namespace
