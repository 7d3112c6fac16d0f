/*
 * Exercises deploy areas and their main: how areas merge and flag points, keep their agents in
 * order, hand destination and spawn points to agents, and deploy only near the focus. Each test
 * gets a fresh fixture holding a 500 m area at the origin and a TestRADMain. The tests reach the
 * area through AddPoint and AddAgent, then query it with the Pick calls. Between picks they
 * advance the engine clock, because a point handed out is refused until a minute of engine time
 * has passed. The last test uses a plain RADMain instead, so that UpdateDeployment runs with the
 * default focus.
 */
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "Core/EngineClock.h"
#include "aimain/DeployArea.h"
#include "aimain/PathFollower.h"
#include "aimain/RADAgent.h"
#include "aimain/RADMain.h"
#include "support/WorldFixture.h"

namespace {

using OrloMathLib::Vec3;

/// A follower without a mesh: enough to watch the deployer restart it.
struct StillFollower : PathFollower {
    // No mesh is passed, and every override below returns a fixed answer, so any change to the
    // follower's goals or state can only come from the deployer.
    StillFollower() : PathFollower(nullptr, 1.0f, false) {}
    // The follower never reports a node as reached, so it never moves on through its goals by
    // itself.
    bool IsNodeReached() override { return false; }
    void Teleport(float, float, float) override {}
    Vec3 GetPosition() const override { return {}; }
    float GetPathWidth() const override { return 1.0f; }
};

struct TestRADAgent : RADAgent {
    explicit TestRADAgent(float size_ = 0.0f, RADMain* main = nullptr) : size(size_) { SetRADMain(main); }
    PathFollower* GetPathFollower() const override { return follower; }
    float GetRADSize() const override { return size; }
    // Only a point whose x equals blockedX is refused; the default x matches no point the tests
    // add, so every point is usable until a test sets blockedX.
    bool CanUsePoint(const Vec3& position) const override { return position.x != blockedX; }
    float size;
    float blockedX = -12345.0f;
    PathFollower* follower = nullptr;
};

struct TestRADMain : RADMain {
    // A point counts as taken only when its z equals occupiedZ.
    bool IsPointFree(const Vec3& position) const override { return position.z != occupiedZ; }
    float occupiedZ = -12345.0f;
};

class DeployerTest : public SeasimTest::WorldFixture {
protected:
    DeployArea area{"Harbour", {0.0f, 0.0f, 0.0f}, 500.0f};
    TestRADMain main;
};

// Merging ignores height: the third point lies 5 m higher but only 1 m away across the ground, and
// it still merges, so the limit includes exactly 1 m. A merged point gains the flag of every type
// added into it (1 spawn, 2 destination, 3 exit), but it keeps the yaw of the first point.
TEST_F(DeployerTest, PointsWithinOneMetreMergeAndKeepTheFirstYaw) {
    area.AddPoint(1, {10.0f, 0.0f, 10.0f}, 1.0f);
    area.AddPoint(2, {10.5f, 0.0f, 10.0f}, 2.0f);  // 0.5 m away: the same point
    area.AddPoint(3, {10.0f, 5.0f, 11.0f}, 3.0f);  // 1 m away horizontally: still the same
    area.AddPoint(0, {12.0f, 0.0f, 10.0f}, 4.0f);  // 2 m away: a new point
    ASSERT_EQ(area.GetPoints().size(), 2u);
    const DeployPoint& merged = area.GetPoints()[0];
    EXPECT_TRUE(merged.isSpawn && merged.isDestination && merged.isExit);
    EXPECT_FALSE(merged.isStart);
    EXPECT_FLOAT_EQ(merged.yaw, 1.0f);
    EXPECT_TRUE(area.GetPoints()[1].isStart);
    EXPECT_FLOAT_EQ(area.GetPoints()[1].yaw, 4.0f);
}

// Type 0 marks a start, 1 a spawn, 2 a destination and 3 an exit; the table expects values outside
// that range, such as 7 and -1, to give a spawn point.
TEST_F(DeployerTest, TypeValuesSetTheirFlags) {
    const struct {
        int type;
        bool start, spawn, destination, exit;
    } cases[] = {{0, true, false, false, false}, {1, false, true, false, false},
                 {2, false, false, true, false}, {3, false, false, false, true},
                 {7, false, true, false, false}, {-1, false, true, false, false}};
    // Each point is placed 10 m from the last so that it never merges, and back() is always the
    // point just added.
    float x = 0.0f;
    for (const auto& c : cases) {
        area.AddPoint(c.type, {x, 0.0f, 0.0f}, 0.0f);
        const DeployPoint& point = area.GetPoints().back();
        EXPECT_EQ(point.isStart, c.start) << c.type;
        EXPECT_EQ(point.isSpawn, c.spawn) << c.type;
        EXPECT_EQ(point.isDestination, c.destination) << c.type;
        EXPECT_EQ(point.isExit, c.exit) << c.type;
        x += 10.0f;
    }
}

// Adding the same agent twice leaves one entry, and agents are ordered by GetRADSize from largest
// to smallest. Agents of equal size stay in the order they were added, so first comes before
// second. Removing an agent keeps the order of the rest.
TEST_F(DeployerTest, AgentsAreListedOnceLargestFirst) {
    TestRADAgent first(5.0f), small(3.0f), second(5.0f);
    area.AddAgent(&first);
    area.AddAgent(&small);
    area.AddAgent(&second);
    area.AddAgent(&first);
    EXPECT_EQ(area.GetAgents(), (std::vector<RADAgent*>{&first, &second, &small}));
    area.RemoveAgent(&second);
    EXPECT_EQ(area.GetAgents(), (std::vector<RADAgent*>{&first, &small}));
}

// With a single destination, the agent gets index 0. Once a second destination exists, the pick
// skips the point the agent already holds and hands out index 1, at x = 200.
TEST_F(DeployerTest, TheOtherOfTwoDestinationsIsHandedOut) {
    TestRADAgent agent(1.0f, &main);
    Vec3 out;
    area.AddPoint(2, {100.0f, 0.0f, 0.0f}, 0.0f);
    ASSERT_TRUE(area.PickDestination(&agent, out));
    ASSERT_EQ(agent.GetPointIndex(), 0);
    area.AddPoint(2, {200.0f, 0.0f, 0.0f}, 0.0f);
    ASSERT_TRUE(area.PickDestination(&agent, out));
    EXPECT_EQ(agent.GetPointIndex(), 1);
    EXPECT_FLOAT_EQ(out.x, 200.0f);
}

// Over 200 draws from five destinations, every index must turn up at least once.
TEST_F(DeployerTest, EveryPointIsHandedOutOverManyDraws) {
    for (int i = 0; i < 5; ++i) {
        area.AddPoint(2, {100.0f * static_cast<float>(i), 0.0f, 0.0f}, 0.0f);
    }
    TestRADAgent agent(1.0f, &main);
    std::set<int> drawn;
    for (int draw = 0; draw < 200; ++draw) {
        Vec3 out;
        ASSERT_TRUE(area.PickDestination(&agent, out));
        drawn.insert(agent.GetPointIndex());
        // 61 s is longer than the one-minute rest, so every point is free again before the next
        // draw.
        Core::EngineClock::Advance(61.0);
    }
    EXPECT_EQ(drawn, (std::set<int>{0, 1, 2, 3, 4}));
}

// 59 s after the only point was handed out, a second agent is refused and out keeps its sentinel
// value. After 2 s more, 61 s in all, the point is handed out again.
TEST_F(DeployerTest, AHandedOutPointRestsForAMinuteOfEngineTime) {
    area.AddPoint(2, {100.0f, 0.0f, 0.0f}, 0.0f);
    TestRADAgent first(1.0f, &main), second(1.0f, &main);
    Vec3 out;
    ASSERT_TRUE(area.PickDestination(&first, out));
    Core::EngineClock::Advance(59.0);
    out = {-1.0f, -1.0f, -1.0f};
    EXPECT_FALSE(area.PickDestination(&second, out));
    EXPECT_FLOAT_EQ(out.x, -1.0f);  // left alone
    Core::EngineClock::Advance(2.0);
    EXPECT_TRUE(area.PickDestination(&second, out));
    EXPECT_FLOAT_EQ(out.x, 100.0f);
}

// The pick rejects x = 100 because the agent cannot use it, x = 200 because the main reports it
// occupied, and x = 300 because it is only a spawn point. That leaves the exit at x = 400, which
// still counts as a destination. Once it rests no longer, it is refused anyway, because it is the
// agent's own last point. A null agent always fails.
TEST_F(DeployerTest, PointsTheAgentCannotUseOrTheMainReportsTakenAreSkipped) {
    area.AddPoint(2, {100.0f, 0.0f, 0.0f}, 0.0f);   // the agent cannot use it
    area.AddPoint(2, {200.0f, 0.0f, 50.0f}, 0.0f);  // occupied
    area.AddPoint(1, {300.0f, 0.0f, 0.0f}, 0.0f);   // a spawn point only
    area.AddPoint(3, {400.0f, 0.0f, 0.0f}, 0.0f);   // an exit
    TestRADAgent agent(1.0f, &main);
    agent.blockedX = 100.0f;
    main.occupiedZ = 50.0f;
    Vec3 out;
    ASSERT_TRUE(area.PickDestination(&agent, out));
    EXPECT_FLOAT_EQ(out.x, 400.0f);
    Core::EngineClock::Advance(61.0);
    EXPECT_FALSE(area.PickDestination(&agent, out));  // the exit was its last point
    EXPECT_FALSE(area.PickDestination(nullptr, out));
}

// A destination is never taken as a spawn point. A start point is handed out only when the fourth
// argument allows it, and then it comes with its own yaw and wasSpawn set to false. Once a real
// spawn point exists, it wins even though starts are not allowed, and wasSpawn turns true.
TEST_F(DeployerTest, SpawnPointsTakeStartPointsOnlyWhenAllowed) {
    area.AddPoint(0, {100.0f, 0.0f, 0.0f}, 0.5f);
    area.AddPoint(2, {200.0f, 0.0f, 0.0f}, 0.0f);
    TestRADAgent agent(1.0f, &main);
    Vec3 out;
    float yaw = 0.0f;
    bool wasSpawn = true;
    EXPECT_FALSE(area.PickSpawnPoint(&agent, out, yaw, false, &wasSpawn));
    ASSERT_TRUE(area.PickSpawnPoint(&agent, out, yaw, true, &wasSpawn));
    EXPECT_FLOAT_EQ(out.x, 100.0f);
    EXPECT_FLOAT_EQ(yaw, 0.5f);
    EXPECT_FALSE(wasSpawn);
    area.AddPoint(1, {300.0f, 0.0f, 0.0f}, 1.5f);
    ASSERT_TRUE(area.PickSpawnPoint(&agent, out, yaw, false, &wasSpawn));
    EXPECT_FLOAT_EQ(yaw, 1.5f);
    EXPECT_TRUE(wasSpawn);
}

// Areas are looked up by name. The second call returns the existing area and ignores its new
// center and radius. A name that was never created gives null.
TEST_F(DeployerTest, AreasAreFoundByNameAndKeepTheirFirstShape) {
    DeployArea* created = main.GetOrCreateArea("North", {1.0f, 0.0f, 2.0f}, 50.0f);
    EXPECT_EQ(main.GetOrCreateArea("North", {9.0f, 0.0f, 9.0f}, 90.0f), created);
    EXPECT_FLOAT_EQ(created->GetRadius(), 50.0f);
    EXPECT_FLOAT_EQ(created->GetCenter().x, 1.0f);
    EXPECT_EQ(main.FindArea("North"), created);
    EXPECT_EQ(main.FindArea("South"), nullptr);
}

// The static helpers act through the agent's own main, so an agent without one joins nothing. An
// unknown area name is ignored. AddAgentToAllAreas does not add a second entry to North, where the
// agent already is. When the agent is destroyed at the end of the block, it leaves every area.
TEST_F(DeployerTest, AgentsJoinTheAreasOfTheirOwnMainAndLeaveThemWhenDestroyed) {
    DeployArea* north = main.GetOrCreateArea("North", {}, 50.0f);
    DeployArea* south = main.GetOrCreateArea("South", {}, 50.0f);
    TestRADAgent loose(1.0f);  // no main: nothing happens
    RADMain::AddAgentToAllAreas(&loose);
    RADMain::AddAgentToArea(&loose, "North");
    EXPECT_TRUE(north->GetAgents().empty());
    {
        TestRADAgent agent(1.0f, &main);
        RADMain::AddAgentToArea(&agent, "East");  // no such area
        RADMain::AddAgentToArea(&agent, "North");
        EXPECT_EQ(north->GetAgents().size(), 1u);
        EXPECT_TRUE(south->GetAgents().empty());
        RADMain::AddAgentToAllAreas(&agent);
        EXPECT_EQ(north->GetAgents().size(), 1u);
        EXPECT_EQ(south->GetAgents().size(), 1u);
    }
    EXPECT_TRUE(north->GetAgents().empty());
    EXPECT_TRUE(south->GetAgents().empty());
}

// Home covers the origin, since its center is 100 m away and its radius is 150 m; Away, 1000 m
// off, does not.
TEST_F(DeployerTest, OnlyAreasAroundTheFocusDeployAndOnlyOnce) {
    // The default focus is the origin.
    RADMain defaultMain;
    DeployArea* home = defaultMain.GetOrCreateArea("Home", {100.0f, 0.0f, 0.0f}, 150.0f);
    DeployArea* away = defaultMain.GetOrCreateArea("Away", {1000.0f, 0.0f, 0.0f}, 150.0f);
    StillFollower homeFollower, awayFollower;
    TestRADAgent homeAgent(1.0f, &defaultMain), awayAgent(1.0f, &defaultMain);
    homeAgent.follower = &homeFollower;
    awayAgent.follower = &awayFollower;
    home->AddAgent(&homeAgent);
    away->AddAgent(&awayAgent);
    homeFollower.SetGlobalGoals({{1.0f, 0.0f, 1.0f}});
    awayFollower.SetGlobalGoals({{1.0f, 0.0f, 1.0f}});
    homeFollower.SetState(PathFollower::kMoveToGoal);

    // Deploying home's agent sets its area, clears the follower's global goals and puts it in
    // kStart, with kIdle as its previous state. Away's agent keeps its area unset and its single
    // goal.
    defaultMain.UpdateDeployment();
    EXPECT_EQ(homeAgent.GetDeployArea(), home);
    EXPECT_TRUE(homeFollower.GetGlobalGoals().empty());
    EXPECT_EQ(homeFollower.GetState(), PathFollower::kStart);  // no goal to start on
    EXPECT_EQ(homeFollower.GetPreviousState(), PathFollower::kIdle);
    EXPECT_EQ(awayAgent.GetDeployArea(), nullptr);
    EXPECT_EQ(awayFollower.GetGlobalGoals().size(), 1u);

    // Goals set after the first deployment survive the second call, because the agent is not
    // deployed again from the same area.
    homeFollower.SetGlobalGoals({{1.0f, 0.0f, 1.0f}});
    defaultMain.UpdateDeployment();
    EXPECT_EQ(homeFollower.GetGlobalGoals().size(), 1u);  // already deployed from this area
}

}  // namespace
