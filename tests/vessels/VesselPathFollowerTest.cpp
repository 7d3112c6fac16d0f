#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Core/EngineClock.h"
#include "Core/ErrorLog.h"
#include "Core/NavMesh.h"
#include "Core/NavPolygon.h"
#include "Core/Path.h"
#include "CustomEnums/PathFollowMode.h"
#include "aimain/DeployArea.h"
#include "aimain/RADAgent.h"
#include "aimain/RADMain.h"
#include "aimain/vessels/AgentConfiguration.h"
#include "aimain/vessels/PathVessel.h"
#include "aimain/vessels/VesselAgentConfigurationManager.h"
#include "aimain/vessels/VesselPathFollower.h"
#include "navmesh/GridMesh.h"
#include "support/WorldFixture.h"
#include "vessels/ChannelMesh.h"

namespace {

using CustomEnums::PathFollowMode;
using OrloMathLib::Vec3;

/// A vessel that goes where the test puts it; it also stands in for the agent's deployer side.
struct FakeVessel : PathVessel, RADAgent {
    Vec3 GetPosition() const override { return position; }
    Vec3 GetHeading() const override { return heading; }
    float GetVesselWidth() const override { return width; }
    float GetVesselLength() const override { return length; }
    float GetVesselHeight() const override { return 4.0f; }
    float GetVesselDraught() const override { return draught; }
    float GetFullTurnSeconds() const override { return fullTurn; }
    void PlaceAt(const Vec3& at) override {
        position = at;
        placedAt.push_back(at);
    }
    void SetObjectYaw(float yaw) override { objectYaw = yaw; }
    void StopVessel() override { ++stops; }
    RADAgent* GetRADAgent() override { return this; }
    PathFollower* GetPathFollower() const override { return follower; }

    Vec3 position;
    Vec3 heading{1.0f, 0.0f, 0.0f};
    float width = 6.0f;
    float length = 0.0f;  // a point, unless a test gives the hull a length
    float draught = 1.1f;
    float fullTurn = 0.0f;
    std::vector<Vec3> placedAt;
    float objectYaw = 0.0f;
    int stops = 0;
    PathFollower* follower = nullptr;
};

constexpr int kMode(PathFollowMode mode) {
    return static_cast<int>(mode);
}

class VesselPathFollowerTest : public SeasimTest::WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        manager.InitializeKeys();
        configuration = std::make_unique<AgentConfiguration>("Test", &manager, 50);
    }

    void LoadMesh(const std::string& text) {
        mesh = Core::NavMesh::LoadObjText(text, "test.obj");
        ASSERT_TRUE(mesh);
    }

    /// A 2100 × 300 m channel along x, one 300 m wide polygon per 100 m, in regions of five.
    void LoadChannel(float width = 300.0f) {
        LoadMesh(VesselTest::ChannelObj(std::vector<float>(22, width), 100.0f, 5));
    }

    VesselPathFollower& MakeFollower(int mode, const std::vector<Vec3>& goals) {
        follower = std::make_unique<VesselPathFollower>(mesh.get(), &vessel, *configuration);
        vessel.follower = follower.get();
        follower->SetMode(mode);
        follower->SetGlobalGoals(goals);
        return *follower;
    }

    /// A follower in "Wait" mode for one goal, started and updated until it steers for its first node.
    VesselPathFollower& StartOnFirstNode(const Vec3& goal) {
        VesselPathFollower& path = MakeFollower(kMode(PathFollowMode::Wait), {goal});
        path.StartPath(0, nullptr);
        path.Update();  // corridor
        path.Update();  // first region
        path.Update();  // first node
        return path;
    }

    /// Full updates, the vessel moving up to `step` metres per update straight at the waypoint it
    /// steers for, until the follower waits in "Start" or the updates run out. Returns the updates run.
    int Sail(int updates, float step = 10.0f, std::vector<Vec3>* track = nullptr) {
        for (int i = 0; i < updates; ++i) {
            follower->Update();
            if (follower->GetState() == PathFollower::kStart) {
                return i;
            }
            if (const AdjustedNode* waypoint = follower->GetCurrentNode()) {
                Vec3 towards = waypoint->targetPoint - vessel.position;
                towards.y = 0.0f;
                const float distance = towards.HorizontalLength();
                if (distance > 0.001f) {
                    vessel.heading = towards / distance;
                    vessel.position += vessel.heading * std::min(step, distance);
                }
            }
            if (track != nullptr) {
                track->push_back(vessel.position);
            }
            Core::EngineClock::Advance(0.5);
        }
        return updates;
    }

    /// The waypoint queue of a vessel at `start` heading along +x for `goal` (mode "Wait"), as first built.
    const std::deque<AdjustedNode>& QueueAlong(const Vec3& start, const Vec3& goal) {
        vessel.position = start;
        vessel.heading = {1.0f, 0.0f, 0.0f};
        VesselPathFollower& path = MakeFollower(kMode(PathFollowMode::Wait), {goal});
        path.StartPath(0, nullptr);
        for (int i = 0; i < 10 && path.GetAdjustedNodes().empty(); ++i) {
            path.Update();
        }
        return path.GetAdjustedNodes();
    }

    VesselAgentConfigurationManager manager;
    std::unique_ptr<AgentConfiguration> configuration;
    std::unique_ptr<Core::NavMesh> mesh;
    RADMain main;  // focus at the origin; outlives the vessel, which leaves its areas when destroyed
    FakeVessel vessel;
    std::unique_ptr<VesselPathFollower> follower;
};

TEST_F(VesselPathFollowerTest, StartsWaitingWithTheConfiguredSizes) {
    LoadChannel();
    VesselPathFollower& path = MakeFollower(kMode(PathFollowMode::Wait), {});
    path.SetMode(kMode(PathFollowMode::Wait));
    EXPECT_EQ(path.GetState(), PathFollower::kStart);
    EXPECT_FLOAT_EQ(path.GetPathWidth(), 6.0f);
    EXPECT_FLOAT_EQ(path.GetPathHeight(), 4.0f);
    EXPECT_FLOAT_EQ(path.GetPathDepth(), -1.1f);
    EXPECT_EQ(path.GetCurrentNode(), nullptr);
    EXPECT_STREQ(PathFollower::GetStateName(3), "MoveToGoal");
    EXPECT_STREQ(PathFollower::GetStateName(42), "Idle");
    EXPECT_STREQ(PathFollower::GetModeText(6),
                 "UseRAD: When finished, use the given points to the RandomAgentDeployer");
    EXPECT_EQ(VesselPathFollower(mesh.get(), &vessel, *configuration).GetMode(), kMode(PathFollowMode::Wait));
}

TEST_F(VesselPathFollowerTest, OneGoalInWaitArrivesAndANewSearchClearsTheFlag) {
    LoadChannel();
    vessel.position = {50.0f, 0.0f, 150.0f};
    const Vec3 goal{1650.0f, 0.0f, 150.0f};
    VesselPathFollower& path = MakeFollower(kMode(PathFollowMode::Wait), {goal});
    path.StartPath(0, nullptr);
    ASSERT_EQ(path.GetState(), PathFollower::kPathFind);
    ASSERT_LT(Sail(400), 400);
    EXPECT_EQ(path.GetState(), PathFollower::kStart);
    EXPECT_TRUE(path.IsLastGoalReached());
    EXPECT_LT((vessel.position - goal).HorizontalLength(), 30.0f);
    EXPECT_FALSE(path.HasCurrentGoal());

    path.SetGlobalGoals({{100.0f, 0.0f, 150.0f}});
    path.StartPath(0, nullptr);
    path.Update();
    EXPECT_FALSE(path.IsLastGoalReached());
    EXPECT_TRUE(path.HasCurrentGoal() || path.GetState() == PathFollower::kMoveThroughRegion);
}

TEST_F(VesselPathFollowerTest, PatrolTeleportsBackOnlyWithTwoGoals) {
    LoadChannel();
    vessel.position = {50.0f, 0.0f, 150.0f};
    VesselPathFollower& single = MakeFollower(kMode(PathFollowMode::Patrol), {{650.0f, 0.0f, 150.0f}});
    single.StartPath(0, nullptr);
    Sail(200);
    EXPECT_TRUE(vessel.placedAt.empty());
    EXPECT_FALSE(single.IsLastGoalReached());

    vessel.position = {50.0f, 0.0f, 150.0f};
    const Vec3 first{250.0f, 0.0f, 100.0f};
    VesselPathFollower& twice = MakeFollower(kMode(PathFollowMode::Patrol), {first, {650.0f, 0.0f, 150.0f}});
    twice.SetFirstGoalYaw(0.75f);
    twice.StartPath(0, nullptr);
    for (int i = 0; i < 300 && vessel.placedAt.empty(); ++i) {
        Sail(1);
    }
    ASSERT_EQ(vessel.placedAt.size(), 1u);
    EXPECT_FLOAT_EQ(vessel.placedAt[0].x, first.x);
    EXPECT_FLOAT_EQ(vessel.placedAt[0].y, 0.0f);
    EXPECT_FLOAT_EQ(vessel.placedAt[0].z, first.z);
    EXPECT_FLOAT_EQ(vessel.objectYaw, 0.75f);
    EXPECT_EQ(vessel.stops, 1);
    EXPECT_EQ(twice.GetGoalIndex(), 1u);
    EXPECT_EQ(twice.GetState(), PathFollower::kPathFind);
    EXPECT_EQ(twice.GetGoalPolygon(), twice.FindPolygonOf(twice.GetGlobalGoals()[1]));
}

TEST_F(VesselPathFollowerTest, BackAndForthReversesAndGoesOnWithTheMiddleGoal) {
    LoadChannel();
    vessel.position = {50.0f, 0.0f, 150.0f};
    const Vec3 a{300.0f, 0.0f, 150.0f}, b{700.0f, 0.0f, 150.0f}, c{1100.0f, 0.0f, 150.0f};
    VesselPathFollower& path = MakeFollower(kMode(PathFollowMode::BackAndForth), {a, b, c});
    path.StartPath(0, nullptr);
    for (int i = 0; i < 400 && path.GetGlobalGoals().front() == a; ++i) {
        Sail(1);
    }
    ASSERT_EQ(path.GetGlobalGoals(), (std::vector<Vec3>{c, b, a}));
    EXPECT_EQ(path.GetGoalIndex(), 1u);
    EXPECT_EQ(path.GetState(), PathFollower::kPathFind);
    EXPECT_EQ(path.GetGoalPolygon(), path.FindPolygonOf(b));
}

TEST_F(VesselPathFollowerTest, CircleSearchesBackToTheFirstGoalWithItsPolygon) {
    LoadChannel();
    vessel.position = {50.0f, 0.0f, 150.0f};
    const Vec3 a{300.0f, 0.0f, 150.0f}, b{900.0f, 0.0f, 150.0f};
    VesselPathFollower& path = MakeFollower(kMode(PathFollowMode::Circle), {a, b});
    path.StartPath(0, nullptr);
    bool secondGoal = false;
    for (int i = 0; i < 400; ++i) {
        Sail(1);
        secondGoal = secondGoal || path.GetGoalIndex() == 1;
        if (secondGoal && path.GetGoalIndex() == 0) {
            break;
        }
    }
    ASSERT_TRUE(secondGoal);
    ASSERT_EQ(path.GetGoalIndex(), 0u);
    EXPECT_EQ(path.GetGoalPolygon(), path.FindPolygonOf(a));
    EXPECT_NE(path.GetGoalPolygon(), path.FindPolygonOf(b));
}

TEST_F(VesselPathFollowerTest, RoamDrawsAGoalOnTheMeshAndANewOneOnArrival) {
    LoadChannel();
    vessel.position = {50.0f, 0.0f, 150.0f};
    VesselPathFollower& path = MakeFollower(kMode(PathFollowMode::Roam), {});
    path.StartPath(0, nullptr);
    ASSERT_EQ(path.GetGlobalGoals().size(), 1u);
    const Vec3 first = path.GetGlobalGoals()[0];
    EXPECT_NE(path.FindPolygonOf(first), nullptr);
    EXPECT_EQ(path.GetGoalPolygon(), path.FindPolygonOf(first));
    EXPECT_EQ(path.GetState(), PathFollower::kPathFind);
    for (int i = 0; i < 600 && path.GetGlobalGoals()[0] == first; ++i) {
        Sail(1);
    }
    ASSERT_EQ(path.GetGlobalGoals().size(), 1u);
    EXPECT_NE(path.GetGlobalGoals()[0], first);
    EXPECT_LT((vessel.position - first).HorizontalLength(), 30.0f);
    EXPECT_FALSE(path.IsLastGoalReached());
}

TEST_F(VesselPathFollowerTest, AGoalIndexPastTheListSearchesNothing) {
    LoadChannel();
    vessel.position = {50.0f, 0.0f, 150.0f};
    // A single goal reversed in "BackAndForth" points past the one-goal list.
    VesselPathFollower& path = MakeFollower(kMode(PathFollowMode::BackAndForth), {{300.0f, 0.0f, 150.0f}});
    path.StartPath(0, nullptr);
    EXPECT_LT(Sail(200), 200);
    EXPECT_EQ(path.GetState(), PathFollower::kStart);
    EXPECT_EQ(path.GetGoalIndex(), 1u);
    EXPECT_FALSE(path.IsPathFindPending());
}

TEST_F(VesselPathFollowerTest, BadStartsAreRetriedTheConfiguredNumberOfTimes) {
    LoadChannel();
    for (const int tries : {0, 2}) {
        configuration->SetInt(VesselKey::MaxNumberRestartTries, tries);
        vessel.position = {50.0f, 0.0f, 5000.0f};  // off the mesh
        VesselPathFollower& path = MakeFollower(kMode(PathFollowMode::Wait), {{300.0f, 0.0f, 150.0f}});
        path.StartPath(0, nullptr);
        for (int attempt = 1; attempt <= tries; ++attempt) {
            path.Update();
            EXPECT_EQ(path.GetState(), PathFollower::kPathFind) << tries;
            EXPECT_EQ(path.GetRestartCount(), attempt) << tries;
        }
        path.Update();
        EXPECT_EQ(path.GetState(), PathFollower::kStart) << tries;
        EXPECT_EQ(path.GetRestartCount(), 0) << tries;
    }
}

TEST_F(VesselPathFollowerTest, AVesselAgroundSearchesFromTheNearestWaterItFloatsIn) {
    // A 1000 x 300 m channel in 100 m sections, each split along z = 60: the strip along z = 0 is 2 m deep.
    std::ostringstream obj;
    for (int i = 0; i <= 10; ++i) {
        obj << "v " << 100 * i << " 0 0\nv " << 100 * i << " 0 60\nv " << 100 * i << " 0 300\n";
    }
    for (const int deep : {0, 1}) {
        obj << (deep != 0 ? "#nav depth unlimited\n" : "#nav depth 2\n");
        for (int i = 0; i < 10; ++i) {
            const int a = 3 * i + 1 + deep;
            obj << "f " << a << " " << a + 1 << " " << a + 4 << " " << a + 3 << "\n";
        }
    }
    LoadMesh(obj.str());
    const Vec3 goal{950.0f, 0.0f, 200.0f};
    const Vec3 starts[] = {
        {500.0f, 0.0f, 30.0f},   // on the shoal, drawing 5 m
        {500.0f, 0.0f, -40.0f},  // beyond the mesh's outline
    };
    for (const Vec3& start : starts) {
        vessel.draught = 5.0f;
        vessel.position = start;
        VesselPathFollower& path = MakeFollower(kMode(PathFollowMode::Wait), {goal});
        path.StartPath(0, nullptr);
        EXPECT_LT(Sail(400), 400) << start.z;
        EXPECT_TRUE(path.IsLastGoalReached()) << start.z;
        EXPECT_LT((vessel.position - goal).HorizontalLength(), 30.0f) << start.z;
    }
}

TEST_F(VesselPathFollowerTest, AVesselThatMakesNoWayForAMinuteSearchesAgain) {
    LoadChannel();
    const struct {
        float step;  // metres per half-second update
        float fullTurn;
        int lost;
    } cases[] = {
        {0.0f, 0.0f, 1},
        {0.5f, 0.0f, 0},
        {0.0f, 200.0f, 0},  // a long hull coming round gets the time of a full turn
    };
    for (const auto& c : cases) {
        vessel.position = {50.0f, 0.0f, 150.0f};
        vessel.fullTurn = c.fullTurn;
        VesselPathFollower& path = StartOnFirstNode({1650.0f, 0.0f, 150.0f});
        for (int update = 1; update <= 130; ++update) {
            path.WatchWayMade();
            path.Update();
            vessel.position.x += c.step;
            Core::EngineClock::Advance(0.5);
            if (update == 110) {
                // Held for 55 s: still on its way.
                EXPECT_EQ(path.GetWayLostCount(), 0) << c.step;
            }
        }
        EXPECT_EQ(path.GetWayLostCount(), c.lost) << c.step;
        // Searched again for the same goal, it steers for a node once more.
        EXPECT_EQ(path.GetGoalIndex(), 0u) << c.step;
        EXPECT_NE(path.GetCurrentNode(), nullptr) << c.step;
    }
}

TEST_F(VesselPathFollowerTest, ARegionEntryAtTheShoreIsSteeredForHalfABeamAndSeaRoomOffIt) {
    // Along the bank at z = 0 the corridor crosses each region border (x = 500, 1000) close to the bank.
    LoadChannel();
    configuration->SetBool(VesselKey::PathFollowerStayOnStarboard, false);
    const std::deque<AdjustedNode>& queue = QueueAlong({50.0f, 0.0f, 4.0f}, {1450.0f, 0.0f, 4.0f});
    int entries = 0;
    for (const AdjustedNode& waypoint : queue) {
        if (waypoint.sourcePoint.x == 500.0f || waypoint.sourcePoint.x == 1000.0f) {
            ++entries;
            ASSERT_LT(waypoint.sourcePoint.z, 0.5f * vessel.width + 5.0f);  // the node hugs the bank
            EXPECT_NEAR(waypoint.targetPoint.z, 0.5f * vessel.width + 5.0f, 0.01f);
            EXPECT_FLOAT_EQ(waypoint.targetPoint.x, waypoint.sourcePoint.x);
        }
    }
    EXPECT_EQ(entries, 2);
}

TEST_F(VesselPathFollowerTest, StateSixSearchesAgain) {
    LoadChannel();
    vessel.position = {50.0f, 0.0f, 150.0f};
    VesselPathFollower& path = MakeFollower(kMode(PathFollowMode::Wait), {{900.0f, 0.0f, 150.0f}});
    path.SetState(PathFollower::kIdle);
    path.Update();
    EXPECT_EQ(path.GetState(), PathFollower::kMoveThroughRegion);
    EXPECT_EQ(path.GetRegions().size(), 2u);  // one region border, then the goal
}

TEST_F(VesselPathFollowerTest, ASearchInProgressGoesOnWithItsFirstParameters) {
    // A wide basin with a wall across it (the way round is searched, not seen), searched with the
    // smallest budget: the search needs several updates.
    NavTest::GridMesh grid;
    grid.cellsX = 40;
    grid.cellsZ = 40;
    grid.blocked = [](int x, int z) { return x == 20 && z < 35; };
    LoadMesh(grid.Text());
    configuration->SetFloat(VesselKey::PathFindTimeMs, 0.001f);
    vessel.position = {5.0f, 0.0f, 5.0f};
    VesselPathFollower& path = MakeFollower(kMode(PathFollowMode::Wait), {{395.0f, 0.0f, 395.0f}});
    path.StartPath(0, nullptr);
    int pendingUpdates = 0;
    bool wasPending = false;
    float searchStart = 0.0f;
    for (int i = 0; i < 5000 && path.GetState() != PathFollower::kMoveToGoal; ++i) {
        path.Update();
        if (path.IsPathFindPending()) {
            if (!wasPending) {
                searchStart = path.GetPath()->GetStart().x;
            }
            ++pendingUpdates;
            EXPECT_FLOAT_EQ(path.GetPath()->GetStart().x, searchStart);
            vessel.position.x += 0.01f;  // the vessel drifts; the running search keeps its start
        }
        wasPending = path.IsPathFindPending();
    }
    EXPECT_GT(pendingUpdates, 1);
    EXPECT_EQ(path.GetState(), PathFollower::kMoveToGoal);
}

/// Mean offset of a track from the channel's centre line z = 150 to the left of travel along +x
/// (negative: starboard).
float MeanPortOffset(const std::vector<Vec3>& track, float fromX, float toX) {
    float sum = 0.0f;
    int count = 0;
    for (const Vec3& point : track) {
        if (point.x > fromX && point.x < toX) {
            sum += point.z - 150.0f;
            ++count;
        }
    }
    return count > 0 ? sum / static_cast<float>(count) : 0.0f;
}

TEST_F(VesselPathFollowerTest, InAWideChannelTheVesselKeepsToStarboard) {
    LoadChannel();
    for (const bool stayOnStarboard : {true, false}) {
        configuration->SetBool(VesselKey::PathFollowerStayOnStarboard, stayOnStarboard);
        vessel.position = {20.0f, 0.0f, 150.0f};
        vessel.heading = {1.0f, 0.0f, 0.0f};
        VesselPathFollower& path = MakeFollower(kMode(PathFollowMode::Wait), {{2080.0f, 0.0f, 150.0f}});
        path.StartPath(0, nullptr);
        std::vector<Vec3> track;
        ASSERT_LT(Sail(600, 10.0f, &track), 600);
        const float offset = MeanPortOffset(track, 300.0f, 1800.0f);
        if (stayOnStarboard) {
            EXPECT_LT(offset, -40.0f);  // steering points lie 75 m to starboard of the centre
        } else {
            EXPECT_NEAR(offset, 0.0f, 5.0f);
        }
    }
}

/// Centre line of the generated channel: x = 400 sin(2π z / 6000), z from 0 to 6000.
float GeneratedChannelCentreX(float z) {
    return 400.0f * std::sin(2.0f * 3.14159265f * z / 6000.0f);
}

/// Signed distance of a point from the generated channel's centre line, positive to port of travel
/// towards increasing z.
float GeneratedChannelPortOffset(const Vec3& point) {
    const float slope =
        400.0f * 2.0f * 3.14159265f / 6000.0f * std::cos(2.0f * 3.14159265f * point.z / 6000.0f);
    const Vec3 port = Vec3{-1.0f, 0.0f, slope}.Normalized();
    return (point - Vec3{GeneratedChannelCentreX(point.z), 0.0f, point.z}).Dot(port);
}

TEST_F(VesselPathFollowerTest, InTheGeneratedChannelTheVesselKeepsToStarboard) {
    mesh = Core::NavMesh::LoadObj(SEASIM_SOURCE_DIR "/scenes/meshes/channel.obj");
    ASSERT_TRUE(mesh);
    // Up the channel and back down: the bends pull a path to the same banks both ways, so what stays in
    // the mean is the keeping to one side of travel.
    const float southZ = 800.0f;
    const float northZ = 5500.0f;
    std::vector<float> meanOffsets;
    for (const bool stayOnStarboard : {true, false}) {
        configuration->SetBool(VesselKey::PathFollowerStayOnStarboard, stayOnStarboard);
        float sum = 0.0f;
        int count = 0;
        for (const float direction : {1.0f, -1.0f}) {
            const float fromZ = direction > 0.0f ? southZ : northZ;
            const float toZ = direction > 0.0f ? northZ : southZ;
            vessel.position = {GeneratedChannelCentreX(fromZ), 0.0f, fromZ};
            vessel.heading = {0.0f, 0.0f, direction};
            VesselPathFollower& path =
                MakeFollower(kMode(PathFollowMode::Wait), {{GeneratedChannelCentreX(toZ), 0.0f, toZ}});
            path.StartPath(0, nullptr);
            std::vector<Vec3> track;
            ASSERT_LT(Sail(2000, 10.0f, &track), 2000);
            EXPECT_LT((vessel.position - path.GetGlobalGoals()[0]).HorizontalLength(), 30.0f);
            for (const Vec3& point : track) {
                sum += direction * GeneratedChannelPortOffset(point);
                ++count;
            }
        }
        meanOffsets.push_back(sum / static_cast<float>(count));
    }
    // Kept to starboard: about halfway between the middle and the starboard bank; otherwise near the middle.
    EXPECT_LT(meanOffsets[0], -40.0f);
    EXPECT_NEAR(meanOffsets[1], 0.0f, 15.0f);
}

TEST_F(VesselPathFollowerTest, ChannelFlagsFollowTheWidthBandsWithoutZigZag) {
    // Defaults: narrow band 100 … 1000 m to start a run of channel waypoints, wide band 90 … 1100 m
    // to keep it.
    const struct {
        std::vector<float> widths;
        bool expectFlags;
    } cases[] = {
        {std::vector<float>(16, 95.0f), false},  // never reaches the narrow band
        {{300, 300, 300, 95, 95, 95, 95, 95, 95, 95, 95, 95, 95, 95, 95, 95}, true},  // a run keeps going
        {std::vector<float>(16, 1050.0f), false},                                     // too wide to start
    };
    for (const auto& c : cases) {
        LoadMesh(VesselTest::ChannelObj(c.widths, 150.0f));
        const std::deque<AdjustedNode>& nodes = QueueAlong({10.0f, 0.0f, 40.0f}, {2240.0f, 0.0f, 40.0f});
        ASSERT_GE(nodes.size(), 10u);
        for (std::size_t i = 0; i + 1 < nodes.size(); ++i) {  // the last one is the goal
            EXPECT_EQ(nodes[i].channelFlag, c.expectFlags) << c.widths[1] << " node " << i;
        }
    }
}

TEST_F(VesselPathFollowerTest, AChannelRunKeepsItsFlagsWhileTheVesselSailsAlongIt) {
    // Started at 300 m, the run goes on through 95 m (inside the wide band only). The waypoint at the
    // front of the queue is judged by the run of the one passed before it, not by the narrow band.
    LoadMesh(
        VesselTest::ChannelObj({300, 300, 300, 95, 95, 95, 95, 95, 95, 95, 95, 95, 95, 95, 95, 95}, 150.0f));
    vessel.position = {10.0f, 0.0f, 40.0f};
    MakeFollower(kMode(PathFollowMode::Wait), {{2240.0f, 0.0f, 40.0f}}).StartPath(0, nullptr);
    int judged = 0;
    for (int update = 0; update < 400 && follower->GetState() != PathFollower::kStart; ++update) {
        Sail(1);
        const AdjustedNode* steered = follower->GetCurrentNode();
        if (steered != nullptr && steered->gate.endOne.x > 500.0f && steered->gate.endOne.x < 2100.0f) {
            ++judged;
            EXPECT_TRUE(steered->channelFlag) << "update " << update << " at x " << vessel.position.x;
        }
    }
    EXPECT_GT(judged, 50);
}

/// A 300 m channel along x whose middle vertices (x = 100 i, z = 150) join the banks by edges leaning
/// 3 m off square: a line across travel from a node on the middle runs almost along them.
std::string ShearedChannelObj(int sections) {
    std::ostringstream out;
    for (int i = 0; i <= sections; ++i) {
        const float x = 100.0f * static_cast<float>(i);
        out << "v " << x + 3.0f << " 0 0\n"
            << "v " << x << " 0 150\n"
            << "v " << x - 3.0f << " 0 300\n";
    }
    for (int i = 0; i < sections; ++i) {
        const int bank = 3 * i + 1;  // bottom, middle and top vertex of section i
        out << "f " << bank << " " << bank + 1 << " " << bank + 4 << " " << bank + 3 << "\n";
        out << "f " << bank + 1 << " " << bank + 2 << " " << bank + 5 << " " << bank + 4 << "\n";
    }
    return out.str();
}

TEST_F(VesselPathFollowerTest, CrossSectionsSpanTheWaterAcrossTravel) {
    const struct {
        std::string obj;
        float middle;
        float width;
    } cases[] = {
        // Lines across travel from the nodes run almost along the edges that lean 3 m off square.
        {ShearedChannelObj(20), 150.0f, 300.0f},
        // Open water: from the middle the water reaches past the measuring limit (1100 m) on both sides,
        // inside the very polygon the node leads into.
        {VesselTest::ChannelObj(std::vector<float>(22, 3000.0f), 100.0f), 1500.0f, 2200.0f},
    };
    for (const auto& c : cases) {
        LoadMesh(c.obj);
        const std::deque<AdjustedNode>& nodes =
            QueueAlong({20.0f, 0.0f, c.middle}, {1980.0f, 0.0f, c.middle});
        ASSERT_GE(nodes.size(), 10u);
        for (std::size_t i = 0; i + 1 < nodes.size(); ++i) {  // the last one is the goal
            const AdjustedNode& node = nodes[i];
            EXPECT_NEAR(c.width, (node.crossSection.endOne - node.crossSection.endTwo).HorizontalLength(),
                        2.0f)
                << c.width << " m, node at x " << node.sourcePoint.x;
        }
    }
}

TEST_F(VesselPathFollowerTest, ASideOpeningDoesNotEndTheChannel) {
    // A 300 m channel along x in 50 m sections with a 100 m wide branch leaving its north bank between
    // x = 1000 and 1100 for a kilometre: at the node x = 1050 the water reaches far to port.
    std::string text = VesselTest::ChannelObj(std::vector<float>(43, 300.0f), 50.0f);
    // North-bank vertices of x = 50 i are numbered 2 i + 2; the branch's far corners follow them.
    text += "v 1000 0 1300\nv 1100 0 1300\n";
    text += "f 42 87 88 46 44\n";
    LoadMesh(text);
    vessel.position = {20.0f, 0.0f, 150.0f};
    VesselPathFollower& path = MakeFollower(kMode(PathFollowMode::Wait), {{2080.0f, 0.0f, 150.0f}});
    path.StartPath(0, nullptr);
    std::vector<Vec3> track;
    ASSERT_LT(Sail(600, 10.0f, &track), 600);
    // Beside the opening the vessel keeps to the starboard half as it does before and after it.
    for (const Vec3& point : track) {
        if (point.x > 800.0f && point.x < 1400.0f) {
            EXPECT_LT(point.z, 90.0f) << "at x " << point.x;
        }
    }
}

TEST_F(VesselPathFollowerTest, TheQueueStartsAtTheCurrentNodeAndSkipsItOncePassed) {
    LoadChannel();
    vessel.position = {50.0f, 0.0f, 150.0f};
    VesselPathFollower& path = StartOnFirstNode({1650.0f, 0.0f, 150.0f});
    ASSERT_EQ(path.GetState(), PathFollower::kMoveToGoal);
    ASSERT_NE(path.GetCurrentPathNode(), nullptr);
    const WaypointQueue& queue = path;
    ASSERT_GE(queue.GetWaypointCount(), 2u);
    EXPECT_FALSE(queue.GetSkipFirstFlag());
    EXPECT_EQ(path.GetCurrentNode(), &path.GetAdjustedNodes().front());
    EXPECT_FLOAT_EQ(path.GetAdjustedNodes().front().sourcePoint.x, path.GetCurrentPathNode()->GetPoint().x);
    Waypoint current;
    ASSERT_TRUE(queue.GetCurrentWaypoint(current));
    EXPECT_FLOAT_EQ(current.gate.endOne.x, 100.0f);
    EXPECT_FLOAT_EQ(current.gate.endTwo.x, 100.0f);
    EXPECT_TRUE(current.channelFlag);
    EXPECT_LT(current.targetPoint.z, 150.0f);  // starboard of travel along +x

    vessel.position = {104.0f, 0.0f, 100.0f};  // just across the first gate
    path.Update();
    EXPECT_FLOAT_EQ(path.GetCurrentPathNode()->GetStart().x, 200.0f);
    EXPECT_FLOAT_EQ(path.GetCurrentNode()->gate.endOne.x, 200.0f);
}

TEST_F(VesselPathFollowerTest, ANodeUnderTheHullCountsAsPassed) {
    // A search started on a region border can put the first node beside the hull, inside the turning
    // circle: the vessel cannot steer onto it, but its hull already lies over it.
    const struct {
        float x;
        float length;
        bool passed;
    } cases[] = {
        {97.0f, 120.0f, true},   // under the quarter: 50 m astern, 3 m beside the keel of a 10 m beam
        {97.0f, 0.0f, false},    // a point vessel there is not on it
        {97.0f, 80.0f, false},   // 50 m astern of an 80 m hull: clear of it
        {80.0f, 120.0f, false},  // 20 m beside: clear of the hull
    };
    LoadChannel();
    for (const auto& c : cases) {
        vessel.length = c.length;
        vessel.width = 10.0f;
        vessel.position = {10.0f, 0.0f, 150.0f};
        vessel.heading = {1.0f, 0.0f, 0.0f};
        VesselPathFollower& path = StartOnFirstNode({1650.0f, 0.0f, 150.0f});
        ASSERT_EQ(path.GetState(), PathFollower::kMoveToGoal);
        ASSERT_FLOAT_EQ(path.GetCurrentPathNode()->GetStart().x, 100.0f);
        vessel.position = {c.x, 0.0f, 200.0f};
        vessel.heading = {0.0f, 0.0f, 1.0f};  // swung across the channel
        path.Update();
        EXPECT_FLOAT_EQ(path.GetCurrentPathNode()->GetStart().x, c.passed ? 200.0f : 100.0f)
            << c.x << " " << c.length;
    }
}

TEST_F(VesselPathFollowerTest, AFirstNodeJustBehindTheVesselSteersAlongTheWayOn) {
    // A search started on a border: by the time the queue is built the vessel has sailed just past
    // the first node, so the line from the vessel to that node points back down the channel.
    LoadChannel();
    vessel.position = {99.5f, 0.0f, 150.0f};
    VesselPathFollower& path = MakeFollower(kMode(PathFollowMode::Wait), {{1650.0f, 0.0f, 150.0f}});
    path.StartPath(0, nullptr);
    path.Update();  // corridor
    path.Update();  // first region
    ASSERT_EQ(path.GetState(), PathFollower::kMoveToGoal);
    vessel.position = {100.5f, 0.0f, 150.0f};
    path.Update();  // first node, built and passed at once
    EXPECT_FLOAT_EQ(path.GetCurrentPathNode()->GetStart().x, 200.0f);
    ASSERT_FALSE(path.GetAdjustedNodes().empty());
    for (const AdjustedNode& waypoint : path.GetAdjustedNodes()) {
        EXPECT_GT(waypoint.travel.x, 0.99f) << waypoint.sourcePoint.x;
    }
    const AdjustedNode* current = path.GetCurrentNode();
    ASSERT_NE(current, nullptr);
    EXPECT_FLOAT_EQ(current->gate.endOne.x, 200.0f);
    EXPECT_LT(current->targetPoint.z, 150.0f);  // starboard of travel along +x
}

TEST_F(VesselPathFollowerTest, StoredStateRoundTripsAndBadGoalsAreSkipped) {
    LoadChannel();
    VesselPathFollower& path =
        MakeFollower(kMode(PathFollowMode::BackAndForth),
                     {{1.5f, 0.0f, -2.0f}, {300.0f, 0.0f, 150.0f}, {7.0f, 8.0f, 9.0f}});
    path.SetState(PathFollower::kMoveToGoal);
    path.StartPath(1, nullptr);
    path.SetState(PathFollower::kMoveToGoal);
    std::string text;
    ASSERT_EQ(path.Export(CustomEnums::SerializerFlag_Standard, text, 0), 0);
    EXPECT_NE(text.find("<PathFollower PathState=\"3\" PathFollowMode=\"2\" GlobalGoalIterator=\"1\">"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("<GlobalGoal>1.5 0 -2</GlobalGoal>"), std::string::npos) << text;

    VesselPathFollower restored(mesh.get(), &vessel, *configuration);
    std::string input = text;
    ASSERT_EQ(restored.Import(CustomEnums::SerializerFlag_Standard, input), 0);
    EXPECT_EQ(restored.GetState(), PathFollower::kMoveToGoal);
    EXPECT_EQ(restored.GetMode(), kMode(PathFollowMode::BackAndForth));
    EXPECT_EQ(restored.GetGoalIndex(), 1u);
    EXPECT_EQ(restored.GetGlobalGoals(), path.GetGlobalGoals());
    std::string again;
    restored.Export(CustomEnums::SerializerFlag_Standard, again, 0);
    EXPECT_EQ(again, text);

    Core::ErrorLog::Clear();
    VesselPathFollower partly(mesh.get(), &vessel, *configuration);
    std::string damaged =
        "<PathFollower PathState=\"0\" PathFollowMode=\"4\" GlobalGoalIterator=\"0\">\n"
        "\t<GlobalGoal>1 2 3</GlobalGoal>\n\t<GlobalGoal>north</GlobalGoal>\n\t<GlobalGoal>4 5 "
        "6</GlobalGoal>\n"
        "</PathFollower>\n";
    ASSERT_EQ(partly.Import(CustomEnums::SerializerFlag_Standard, damaged), 0);
    EXPECT_EQ(partly.GetGlobalGoals(), (std::vector<Vec3>{{1, 2, 3}, {4, 5, 6}}));
    EXPECT_EQ(Core::ErrorLog::Lines(),
              (std::vector<std::string>{"AIDeserialization: Could not import global goal"}));
}

TEST_F(VesselPathFollowerTest, AgentsCanUsePointsOnDeepEnoughWaterWithRoomForThem) {
    NavTest::GridMesh grid;
    grid.cellsX = 3;
    grid.cellsZ = 1;
    grid.cellSize = 100.0f;
    grid.prelude = [](int x, int) {
        return x == 0   ? std::string("#nav clearance 4\n#nav depth 30\n")
               : x == 1 ? std::string("#nav clearance unlimited\n#nav depth 0.5\n")
                        : std::string("#nav clearance 20\n#nav depth 30\n");
    };
    LoadMesh(grid.Text());
    FakeVessel noFollower;
    EXPECT_FALSE(noFollower.CanUsePoint({250.0f, 0.0f, 50.0f}));
    MakeFollower(kMode(PathFollowMode::Wait), {});
    const struct {
        Vec3 point;
        bool usable;
    } cases[] = {
        {{50.0f, 0.0f, 50.0f}, false},   // clearance 4 below the 6 m beam
        {{150.0f, 0.0f, 50.0f}, false},  // 0.5 m deep for a 1.1 m draught
        {{250.0f, 0.0f, 50.0f}, true},
        {{250.0f, 0.0f, 500.0f}, false},  // off the mesh
    };
    for (const auto& c : cases) {
        EXPECT_EQ(vessel.CanUsePoint(c.point), c.usable) << c.point.x << " " << c.point.z;
    }
}

TEST_F(VesselPathFollowerTest, DeployedVesselsAppearAtAStartPointAndSailBetweenDestinations) {
    LoadChannel();
    vessel.SetRADMain(&main);
    DeployArea* area = main.GetOrCreateArea("Channel", {0.0f, 0.0f, 0.0f}, 3000.0f);
    area->AddPoint(0, {100.0f, 0.0f, 150.0f}, 1.25f);
    area->AddPoint(2, {900.0f, 0.0f, 150.0f}, 0.0f);
    area->AddPoint(2, {1700.0f, 0.0f, 150.0f}, 0.0f);
    RADMain::AddAgentToAllAreas(&vessel);
    vessel.position = {1000.0f, 0.0f, 5000.0f};  // anywhere, even off the mesh
    VesselPathFollower& path = MakeFollower(kMode(PathFollowMode::UseRAD), {});

    main.UpdateDeployment();
    ASSERT_EQ(vessel.placedAt.size(), 1u);
    EXPECT_FLOAT_EQ(vessel.placedAt[0].x, 100.0f);
    EXPECT_FLOAT_EQ(vessel.objectYaw, 1.25f);
    ASSERT_EQ(path.GetGlobalGoals().size(), 1u);
    const Vec3 firstDestination = path.GetGlobalGoals()[0];
    EXPECT_TRUE(firstDestination.x == 900.0f || firstDestination.x == 1700.0f);
    EXPECT_EQ(path.GetState(), PathFollower::kPathFind);

    for (int i = 0; i < 400 && path.GetGlobalGoals()[0] == firstDestination; ++i) {
        Sail(1);
    }
    ASSERT_EQ(path.GetGlobalGoals().size(), 1u);
    EXPECT_NE(path.GetGlobalGoals()[0], firstDestination);  // the other destination
    EXPECT_EQ(path.GetState(), PathFollower::kPathFind);
    EXPECT_EQ(vessel.placedAt.size(), 1u);

    main.UpdateDeployment();  // the focus is still in the same area: no new deployment
    EXPECT_EQ(vessel.placedAt.size(), 1u);
}

TEST_F(VesselPathFollowerTest, AVesselThatReachesAnExitAppearsAgainAtASpawnPoint) {
    LoadChannel();
    vessel.SetRADMain(&main);
    DeployArea* area = main.GetOrCreateArea("Channel", {0.0f, 0.0f, 0.0f}, 3000.0f);
    area->AddPoint(1, {100.0f, 0.0f, 150.0f}, 0.5f);
    area->AddPoint(3, {700.0f, 0.0f, 150.0f}, 0.0f);
    RADMain::AddAgentToAllAreas(&vessel);
    VesselPathFollower& path = MakeFollower(kMode(PathFollowMode::UseRAD), {});
    main.UpdateDeployment();
    ASSERT_EQ(vessel.placedAt.size(), 1u);
    for (int i = 0; i < 400 && vessel.placedAt.size() == 1; ++i) {
        Core::EngineClock::Advance(1.0);
        Sail(1);
    }
    ASSERT_EQ(vessel.placedAt.size(), 2u);
    EXPECT_FLOAT_EQ(vessel.placedAt[1].x, 100.0f);
    EXPECT_FLOAT_EQ(path.GetGlobalGoals()[0].x, 700.0f);
}

}  // namespace
