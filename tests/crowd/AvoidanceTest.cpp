// Avoidance: threats and sides between NPCs, and the velocity obstacles of velocity agents.

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <memory>
#include <vector>

#include "CrowdWorld.h"
#include "aimain/crowd/CrowdAvoidance.h"
#include "aimain/crowd/ObstacleAvoidanceBehavior.h"
#include "aimain/crowd/VelocityAgent.h"
#include "aimain/crowd/WallSensor.h"

using OrloMathLib::Vec3;

namespace CrowdTest {
namespace {

class AvoidanceTest : public CrowdWorld {
protected:
    /// Stands `npc` still, facing +x (so its own tests see a walking or standing neighbour as set).
    static void Stand(NPC* npc) { npc->SetMotionFlags(NPC::kStanding); }
    static void Walk(NPC* npc) { npc->SetMotionFlags(NPC::kWalking); }
};

TEST_F(AvoidanceTest, ACrowdOfOneKeepsItsDirection) {
    SetMesh(FlatGrid(4, 4, 10.0f));
    NPC* npc = AddNPC(Vec3(5.0f, 0.0f, 5.0f));
    Vec3 out;
    EXPECT_FALSE(npc->GetAvoidance()->AdjustDirection(Vec3(3.0f, 0.0f, 0.0f), out));
    EXPECT_EQ(out, Vec3(3.0f, 0.0f, 0.0f));
    EXPECT_TRUE(npc->GetAvoidance()->GetNeighbours().empty());
}

TEST_F(AvoidanceTest, ThreatsLieAheadWithinTheRays) {
    SetMesh(FlatGrid(4, 4, 10.0f));
    NPC* npc = AddNPC(Vec3(20.0f, 0.0f, 20.0f));
    NPC* other = AddNPC(Vec3(20.0f, 0.0f, 20.0f));
    struct Case {
        Vec3 at;
        bool threat;
    };
    // Exactly beside, behind, ahead in line, ahead but well off the rays.
    for (const Case& c : {Case{{20.0f, 0.0f, 20.4f}, false}, Case{{19.0f, 0.0f, 20.0f}, false},
                          Case{{21.0f, 0.0f, 20.0f}, true}, Case{{21.0f, 0.0f, 21.2f}, false}}) {
        other->Teleport(c.at);
        Walk(other);
        Vec3 out;
        EXPECT_EQ(npc->GetAvoidance()->AdjustDirection(Vec3(1.0f, 0.0f, 0.0f), out), c.threat)
            << c.at.x << " " << c.at.z;
    }
}

TEST_F(AvoidanceTest, AStandingNeighbourByAWallIsPassedOnTheOtherSide) {
    SetMesh(FlatGrid(4, 4, 10.0f));
    // Walking west, slanting toward the south wall (z = 0), which is on the left.
    const Vec3 d = Vec3(-1.0f, 0.0f, -0.3f).Normalized();
    for (const bool wallFelt : {false, true}) {
        NPC* npc = AddNPC(Vec3(20.0f, 0.0f, 0.3f));
        // A little right of the line, so the right ray decides: pass on the left (side 1).
        NPC* standing = AddNPC(npc->GetPosition() + d + Vec3(d.z, 0.0f, -d.x) * 0.05f);
        Stand(standing);
        Walk(npc);
        if (wallFelt) {
            Vec3 felt = d;
            bool left = false;
            bool right = false;
            npc->GetWallSensor()->MarkDirty();
            ASSERT_TRUE(npc->GetWallSensor()->SteerAwayFromWalls(felt, left, right));
            ASSERT_TRUE(left);
            ASSERT_LT(npc->GetWallSensor()->GetLeftWallDistance(), 4.0f * npc->GetRadiusSquared());
            npc->SetMotionFlags(NPC::kWalking | NPC::kWallLeft | (right ? NPC::kWallRight : 0u));
        }
        Vec3 out;
        ASSERT_TRUE(npc->GetAvoidance()->AdjustDirection(d, out));
        EXPECT_EQ(npc->GetAvoidance()->GetSide(), wallFelt ? -1 : 1);
        // The side holds while the same person stays the threat, whatever the walls felt meanwhile.
        npc->SetMotionFlags(NPC::kWalking | (wallFelt ? 0u : NPC::kWallLeft));
        ASSERT_TRUE(npc->GetAvoidance()->AdjustDirection(d, out));
        EXPECT_EQ(npc->GetAvoidance()->GetSide(), wallFelt ? -1 : 1);
        crowd->RemoveAgent(npc);
        crowd->RemoveAgent(standing);
    }
}

TEST_F(AvoidanceTest, SameWayWalkersCountOnlyNearerInDenseCrowds) {
    SetMesh(FlatGrid(4, 4, 10.0f));
    NPC* npc = AddNPC(Vec3(10.0f, 0.0f, 20.0f));
    // One walker ahead in line, going the same way; eight more around, far off the rays.
    ProbeNPC* ahead = AddProbe(Vec3(10.0f, 0.0f, 20.0f));
    std::vector<NPC*> others;
    for (int i = 0; i < 8; ++i) {
        others.push_back(AddNPC(Vec3(10.0f - 0.2f * i, 0.0f, 21.4f)));
    }
    // The look-ahead is 6 × radius = 1.5 m: q = d² − 0.75 must stay within 0.185 × 2.25 = 0.42.
    struct Case {
        float distance;
        bool threat;
    };
    for (const Case& c : {Case{1.2f, false}, Case{1.0f, true}}) {
        ahead->Teleport(Vec3(10.0f + c.distance, 0.0f, 20.0f));
        Walk(ahead);
        ahead->Set(Vec3(1.0f, 0.0f, 0.0f), Vec3(1.0f, 0.0f, 0.0f), Vec3(30.0f, 0.0f, 20.0f));
        Vec3 out;
        npc->GetAvoidance()->AdjustDirection(Vec3(1.0f, 0.0f, 0.0f), out);
        ASSERT_EQ(npc->GetAvoidance()->GetNeighbours().size(), 10u);
        EXPECT_EQ(npc->GetAvoidance()->GetThreat() == ahead, c.threat) << c.distance;
    }
}

TEST_F(AvoidanceTest, NeighboursAreFoundAcrossGridCellsAndAfterATeleport) {
    SetMesh(FlatGrid(4, 4, 10.0f));
    // Range 6 × 0.25 m, so the square reaches 2.25 m; the grid's cells are 4 m from x = 0.
    NPC* npc = AddNPC(Vec3(12.0f, 0.0f, 20.0f));
    AddNPC(Vec3(10.5f, 0.0f, 20.0f));  // the cell to the west
    AddNPC(Vec3(14.0f, 0.0f, 21.5f));  // the cell to the east, on its border
    NPC* far = AddNPC(Vec3(14.5f, 0.0f, 20.0f));
    Vec3 out;
    npc->GetAvoidance()->AdjustDirection(Vec3(1.0f, 0.0f, 0.0f), out);
    EXPECT_EQ(npc->GetAvoidance()->GetNeighbours().size(), 3u);  // itself and two others
    far->Teleport(Vec3(13.0f, 0.0f, 20.0f));
    npc->GetAvoidance()->AdjustDirection(Vec3(1.0f, 0.0f, 0.0f), out);
    EXPECT_EQ(npc->GetAvoidance()->GetNeighbours().size(), 4u);
}

TEST_F(AvoidanceTest, VelocityAgentsKeepObstaclesAtEqualDistances) {
    SetMesh(FlatGrid(4, 4, 10.0f));
    auto* agent = AddNPC<VelocityAgent>(Vec3(20.0f, 0.0f, 20.0f), 4);
    AddNPC<VelocityAgent>(Vec3(21.0f, 0.0f, 20.0f), 4);
    AddNPC<VelocityAgent>(Vec3(19.0f, 0.0f, 20.0f), 4);
    auto* behavior = dynamic_cast<ObstacleAvoidanceBehavior*>(agent->GetFirstBehavior());
    ASSERT_NE(behavior, nullptr);
    behavior->GatherObstacles();
    int atOneMetre = 0;
    for (const auto& [distance, obstacle] : behavior->GetKnownObstacles()) {
        atOneMetre += std::fabs(distance - 1.0f) < 1e-5f ? 1 : 0;
    }
    EXPECT_EQ(atOneMetre, 2);
}

TEST_F(AvoidanceTest, VelocityAgentsKnowTheirObstaclesNearestFirstBeyondTheCones) {
    SetMesh(FlatGrid(4, 4, 10.0f));
    auto* agent = AddNPC<VelocityAgent>(Vec3(20.0f, 0.0f, 20.0f), 4);
    // More than a full-detail step reads, added far and near in turn and all round the agent.
    const float distances[] = {4.5f, 1.0f, 3.5f, 2.0f, 5.5f, 1.5f, 6.5f, 3.0f, 5.0f, 2.5f};
    for (std::size_t i = 0; i < std::size(distances); ++i) {
        const float angle = 0.7f * static_cast<float>(i);
        AddNPC<VelocityAgent>(
            Vec3(20.0f + distances[i] * std::cos(angle), 0.0f, 20.0f + distances[i] * std::sin(angle)), 4);
    }
    auto* behavior = dynamic_cast<ObstacleAvoidanceBehavior*>(agent->GetFirstBehavior());
    ASSERT_NE(behavior, nullptr);
    behavior->FullDetailStep();
    EXPECT_EQ(ObstacleAvoidanceBehavior::GetVelocityObstacles().size(),
              static_cast<std::size_t>(ObstacleAvoidanceBehavior::kMaxVelocityObstacles));
    const auto& known = behavior->GetKnownObstacles();
    ASSERT_EQ(known.size(), std::size(distances) + 1);  // the agent itself at 0
    for (std::size_t i = 1; i < known.size(); ++i) {
        EXPECT_LE(known[i - 1].first, known[i].first) << i;
    }
    EXPECT_NEAR(known.back().first, 6.5f, 1e-4f);
}

TEST_F(AvoidanceTest, VelocityAgentsWalkingAtEachOtherDoNotOverlap) {
    SetMesh(FlatGrid(8, 2, 5.0f));
    auto* a = AddNPC<VelocityAgent>(Vec3(5.0f, 0.0f, 5.0f), 4);
    auto* b = AddNPC<VelocityAgent>(Vec3(35.0f, 0.0f, 5.02f), 4);
    SendTo(a, {Vec3(35.0f, 0.0f, 5.0f)});
    SendTo(b, {Vec3(5.0f, 0.0f, 5.0f)});
    float closest = 1e9f;
    for (int frame = 0; frame < 400; ++frame) {
        Step(1);
        closest = std::min(closest, (a->GetNPCPosition() - b->GetNPCPosition()).HorizontalLength());
    }
    EXPECT_GT(closest, 0.9f * (a->GetRadius() + b->GetRadius()));
    EXPECT_LT((a->GetNPCPosition() - Vec3(35.0f, 0.0f, 5.0f)).HorizontalLength(), 0.6f);
}

TEST_F(AvoidanceTest, VelocityAgentBehavioursStayInPriorityOrder) {
    SetMesh(FlatGrid(2, 2, 10.0f));
    auto* agent = AddNPC<VelocityAgent>(Vec3(5.0f, 0.0f, 5.0f), 4);
    NPCBehavior* avoidance = agent->GetBehavior(100);
    ASSERT_NE(avoidance, nullptr);
    const auto make = [agent](int priority) {
        return std::make_unique<ObstacleAvoidanceBehavior>(agent, priority);
    };
    const auto priorities = [agent] {
        std::vector<int> out;
        for (const NPCBehavior* b = agent->GetFirstBehavior(); b != nullptr; b = b->GetNext()) {
            out.push_back(b->GetPriority());
        }
        return out;
    };
    agent->SetBehavior(200, make(200));
    agent->SetBehavior(50, make(50));
    EXPECT_EQ(priorities(), (std::vector<int>{50, 100, 200}));
    // Replacing keeps the others and their order; a null behaviour takes its priority out.
    agent->SetBehavior(100, make(100));
    EXPECT_NE(agent->GetBehavior(100), avoidance);
    agent->SetBehavior(50, nullptr);
    EXPECT_EQ(priorities(), (std::vector<int>{100, 200}));
    agent->SetBehavior(200, nullptr);
    agent->SetBehavior(100, nullptr);
    EXPECT_EQ(agent->GetFirstBehavior(), nullptr);
}

}  // namespace
}  // namespace CrowdTest
