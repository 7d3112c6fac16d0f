// NPC path following: arrival through several regions, waits, start failures, unreachable goals,
// reach tests that hold within a frame, polygon tracking that skips tests well inside a polygon.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "Core/NavEdge.h"
#include "CrowdWorld.h"
#include "aimain/EventListener.h"

using OrloMathLib::Vec3;

namespace CrowdTest {
namespace {

class PathFollowingTest : public CrowdWorld {
protected:
    /// 60 m × 20 m in three regions, a wall with a 4 m gap between the first two.
    void SetCorridorMesh() {
        SetMesh(FlatGrid(30, 10, 2.0f, [](int x, int z) { return x == 10 && z != 5 && z != 4; }));
    }
};

TEST_F(PathFollowingTest, WalksThroughAGapToItsGoalAndWaits) {
    SetCorridorMesh();
    NPC* npc = AddNPC(Vec3(5.0f, 0.0f, 3.0f));
    const Vec3 goal(50.0f, 0.0f, 17.0f);
    SendTo(npc, {goal});
    int events = 0;
    struct Counter : EventListener {
        int* count;
        void OnEvent(CustomEnums::AIEventType) override { ++*count; }
    } counter;
    counter.count = &events;
    counter.thrower = npc;
    npc->AddListener(&counter);
    Step(600);
    EXPECT_LT((npc->GetPosition() - goal).HorizontalLength(), 0.5f);
    // One event when the wait began and one when it ended; then the walk is over.
    EXPECT_EQ(events, 2);
    EXPECT_TRUE(npc->GetNPCPathFollower()->IsFinished());
    npc->RemoveListener(&counter);
    counter.thrower = nullptr;
}

TEST_F(PathFollowingTest, WaitTimes) {
    SetMesh(FlatGrid(4, 4, 10.0f));
    struct Case {
        float min;
        float max;
        int stateAfterArrival;
        float duration;
    };
    for (const Case& c :
         {Case{0.0f, 0.0f, PathFollower::kStart, 0.0f}, Case{0.0f, 700.0f, PathFollower::kIdle, 700.0f}}) {
        NPC* npc = AddNPC(Vec3(5.0f, 0.0f, 5.0f));
        NPCParameters p;
        p.waitMin = c.min;
        p.waitMax = c.max;
        npc->GetNPCPathFollower()->SetWaitTimes(-1.0f, 0.0f);  // both zero first, so any pair is valid
        npc->GetNPCPathFollower()->SetWaitTimes(0.0f, -1.0f);
        npc->SetParameters(p);
        SendTo(npc, {Vec3(8.0f, 0.0f, 5.0f)});
        int frames = 0;
        const NPCPathFollower* follower = npc->GetNPCPathFollower();
        while (!(follower->GetState() == PathFollower::kIdle && follower->IsWaiting()) &&
               !follower->IsFinished() && frames++ < 200) {
            Step(1);
        }
        EXPECT_EQ(npc->GetNPCPathFollower()->GetState(), c.stateAfterArrival);
        EXPECT_FLOAT_EQ(npc->GetNPCPathFollower()->GetWaitDuration(), c.duration);
        crowd->RemoveAgent(npc);
    }
}

TEST_F(PathFollowingTest, TheFifthStartFailureInARowTeleportsARoamer) {
    SetMesh(FlatGrid(4, 4, 10.0f));
    NPC* npc = AddNPC(Vec3(5.0f, 0.0f, 5.0f));
    NPCPathFollower* follower = npc->GetNPCPathFollower();
    for (int failure = 1; failure <= 4; ++failure) {
        follower->OnInvalidStart();
        EXPECT_EQ(follower->GetPathFindFailures(), failure);
        EXPECT_EQ(follower->GetState(), PathFollower::kError);
    }
    follower->OnInvalidStart();
    EXPECT_EQ(follower->GetPathFindFailures(), 0);
    EXPECT_EQ(follower->GetState(), PathFollower::kIdle);  // teleported
    // A success in between starts the count again.
    for (int failure = 1; failure <= 4; ++failure) {
        follower->OnInvalidStart();
    }
    follower->SetState(PathFollower::kStart);
    follower->FrameUpdate();
    EXPECT_EQ(follower->GetState(), PathFollower::kMoveThroughRegion);
    EXPECT_EQ(follower->GetPathFindFailures(), 0);
}

TEST_F(PathFollowingTest, UnreachableGoalsAreSkipped) {
    // Two islands: the right one cannot be reached from the left.
    SetMesh(FlatGrid(5, 2, 10.0f, [](int x, int) { return x == 2; }));
    const Vec3 island(45.0f, 0.0f, 5.0f);
    const Vec3 reachable(15.0f, 0.0f, 15.0f);
    NPC* walker = AddNPC(Vec3(5.0f, 0.0f, 5.0f));
    SendTo(walker, {island, reachable}, 3);  // "Circle"
    Step(1);
    EXPECT_EQ(walker->GetNPCPathFollower()->GetGoalIndex(), 1u);
    NPC* roamer = AddNPC(Vec3(5.0f, 0.0f, 5.0f));
    SendTo(roamer, {island}, 0);  // "Roam"
    Step(1);
    ASSERT_EQ(roamer->GetNPCPathFollower()->GetGlobalGoals().size(), 1u);
    EXPECT_FALSE(roamer->GetNPCPathFollower()->GetGlobalGoals()[0] == island);
}

TEST_F(PathFollowingTest, ReachTestsWithinOneFrameAgree) {
    SetCorridorMesh();
    ASSERT_GT(mesh->GetRegions().size(), 1u);
    NPC* npc = AddNPC(Vec3(5.0f, 0.0f, 3.0f));
    NPCPathFollower* follower = npc->GetNPCPathFollower();
    SendTo(npc, {Vec3(55.0f, 0.0f, 17.0f)});
    // Walk until a node with a proper edge is the target and has just been crossed.
    bool checked = false;
    for (int frame = 0; frame < 300 && !checked; ++frame) {
        Step(1);
        Core::NavEdge* node = follower->GetCurrentPathNode();
        if (node == nullptr || node->GetStart() == node->GetEnd()) {
            continue;
        }
        const bool first = follower->IsTargetReached();
        EXPECT_EQ(follower->IsTargetReached(), first);
        checked = first;
    }
    EXPECT_TRUE(checked);
}

TEST_F(PathFollowingTest, TrackingWithAnInsideMarginFindsWhatFullTestsFind) {
    // Cells of 1 m, with a hole to walk round.
    SetMesh(FlatGrid(16, 16, 1.0f, [](int x, int z) { return x > 5 && x < 8 && z > 3 && z < 12; }));
    NPCPathFollower* tested = AddNPC(Vec3(1.0f, 0.0f, 1.0f))->GetNPCPathFollower();
    NPCPathFollower* reference = AddNPC(Vec3(1.0f, 0.0f, 1.0f))->GetNPCPathFollower();
    NPCPathFollower::InsideMargin inside;
    const std::vector<Core::NavPolygon*>& polygons = mesh->GetPolygons();
    ASSERT_GT(polygons.size(), 2u);
    // A wandering walk over the whole mesh: steps of 2 to 40 cm, turning as it goes, bounced back at
    // the mesh's bounds; off the mesh both must fail alike.
    Vec3 at(1.0f, 0.0f, 1.0f);
    float heading = 0.3f;
    int measured = 0;
    for (int step = 0; step < 6000; ++step) {
        if (step % 700 == 350) {
            // The polygon set from outside (a new path's start): the old margin must not vouch for it.
            Core::NavPolygon* elsewhere = polygons[static_cast<std::size_t>(step) % polygons.size()];
            tested->SetCurrentPolygon(elsewhere);
            reference->SetCurrentPolygon(elsewhere);
        }
        heading += 0.05f + 0.4f * std::sin(0.013f * static_cast<float>(step));
        const float length = 0.02f + 0.38f * (0.5f + 0.5f * std::sin(0.7f * static_cast<float>(step)));
        at += Vec3(std::cos(heading), 0.0f, std::sin(heading)) * length;
        at.x = std::clamp(at.x, -0.5f, 16.5f);
        at.z = std::clamp(at.z, -0.5f, 16.5f);
        const bool placed = tested->PlaceOnMesh(at, &inside);
        ASSERT_EQ(placed, reference->PlaceOnMesh(at)) << "step " << step;
        ASSERT_EQ(tested->GetCurrentPolygon(), reference->GetCurrentPolygon()) << "step " << step;
        ASSERT_EQ(tested->GetGroundPolygon(), reference->GetGroundPolygon()) << "step " << step;
        Vec3 clamped = at;
        Vec3 expected = at;
        ASSERT_EQ(tested->ClampToCurrentPolygon(clamped, &inside),
                  reference->ClampToCurrentPolygon(expected));
        ASSERT_EQ(clamped, expected) << "step " << step;
        measured += inside.polygon != nullptr ? 1 : 0;
    }
    // Most of the walk has a margin to skip tests with; near edges it has none.
    EXPECT_GT(measured, 2000);
    EXPECT_LT(measured, 5900);
}

}  // namespace
}  // namespace CrowdTest
