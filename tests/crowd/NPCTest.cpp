// NPC agents: detail levels, slope speeds, smoothing, off-mesh moves, parameters, passing each other.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "CrowdWorld.h"
#include "aimain/crowd/CrowdAvoidance.h"
#include "aimain/crowd/WallSensor.h"

using OrloMathLib::Vec3;

namespace CrowdTest {
namespace {

class NPCTest : public CrowdWorld {};

TEST_F(NPCTest, PriorityAreasSetTheDetailLevel) {
    SetMesh(FlatGrid(4, 4, 10.0f));
    NPC* npc = AddNPC(Vec3(5.0f, 0.0f, 5.0f));
    Core::SceneObject* centre = AddObject("area", {8.0, 0.0, 5.0});
    struct Case {
        int priority;  // −1: no area at all
        float radius;
        int level;
        std::uint32_t mask;
    };
    for (const Case& c : {Case{-1, 0.0f, 1, 0xFFFF}, Case{51, 5.0f, 1, 0xFFFF}, Case{50, 5.0f, 4, 0x8},
                          Case{1, 5.0f, 4, 0x8}, Case{51, 1.0f, 0, 0x0}}) {
        crowd->RemovePriorityAreaOfObject(centre);
        if (c.priority >= 0) {
            crowd->AddPriorityArea(centre, c.radius, c.priority);
        }
        npc->PreUpdate(0.1f);
        EXPECT_EQ(npc->GetDetailLevel(), c.level) << c.priority << " r " << c.radius;
        EXPECT_EQ(npc->GetUpdateMask() & 0xFFFFu, c.mask);
        EXPECT_EQ(npc->IsActive(), c.mask != 0);
    }
}

TEST_F(NPCTest, SlopeSpeedFollowsTheGroundPolygon) {
    SetMesh(SlopedQuad("a", 0.0f, 35.0005f, 1) + SlopedQuad("b", 20.0f, 34.9f, 5) +
            SlopedQuad("c", 40.0f, 60.0005f, 9) + SlopedQuad("d", 60.0f, 80.0005f, 13));
    struct Case {
        float x;
        float expected;
    };
    ProbeNPC* npc = AddProbe(Vec3(5.0f, 3.5f, 5.0f));
    npc->SetParameters([] {
        NPCParameters p;
        p.slopeSpeed2 = 0.6f;
        return p;
    }());
    const auto rise = [](float degrees) { return 5.0f * std::tan(degrees * 3.14159265f / 180.0f); };
    for (const Case& c : {Case{5.0f, 0.7f}, Case{25.0f, 1.25f}, Case{45.0f, 0.6f}, Case{65.0f, 0.5f}}) {
        const float degrees = c.x < 20.0f ? 35.0f : c.x < 40.0f ? 34.9f : c.x < 60.0f ? 60.0f : 80.0f;
        npc->Teleport(Vec3(c.x, rise(degrees), 5.0f));
        EXPECT_FLOAT_EQ(npc->SlopeSpeed(), c.expected) << c.x;
    }
}

TEST_F(NPCTest, SmoothingCompareDirectionsNotLengths) {
    SetMesh(FlatGrid(4, 4, 10.0f));
    ProbeNPC* npc = AddProbe(Vec3(5.0f, 0.0f, 5.0f));
    const Vec3 desired(10.0f, 0.0f, 0.0f);
    // Last frame's step, a few centimetres long, in nearly the same direction: unchanged.
    npc->Set(desired, Vec3(0.05f, 0.0f, 0.0004f), Vec3(15.0f, 0.0f, 5.0f));
    EXPECT_EQ(npc->SmoothedDirection(0.1f), desired);
    // A short step the other way: a finite turn, no NaN from arccos.
    npc->Set(desired, Vec3(-0.05f, 0.0f, 0.0f), Vec3(15.0f, 0.0f, 5.0f));
    const Vec3 turned = npc->SmoothedDirection(0.1f);
    EXPECT_TRUE(std::isfinite(turned.x) && std::isfinite(turned.z));
    EXPECT_FALSE(turned == desired);
    // Target on the NPC: the direction stays.
    npc->Set(desired, Vec3(0.0f, 0.0f, 1.0f), Vec3(5.0f, 0.0f, 5.0f));
    EXPECT_EQ(npc->SmoothedDirection(0.1f), desired);
}

TEST_F(NPCTest, MovesOffTheMeshLeaveTheObjectAndTheTwentyFifthResets) {
    SetMesh(FlatGrid(2, 1, 10.0f));
    ProbeNPC* npc = AddProbe(Vec3(19.9f, 0.0f, 5.0f));
    const Vec3 start = npc->Get3DObject()->GetRawPos();
    for (int move = 1; move < NPC::kMaxOffMeshFrames; ++move) {
        npc->SetHeading(Vec3(5.0f, 0.0f, 0.0f));
        npc->Set(Vec3(5.0f, 0.0f, 0.0f), Vec3(1.0f, 0.0f, 0.0f), Vec3(30.0f, 0.0f, 5.0f));
        npc->MoveOnce(0.1f);
        ASSERT_EQ(npc->GetOffMeshFrames(), move);
        EXPECT_EQ(npc->Get3DObject()->GetRawPos(), start);
    }
    npc->SetHeading(Vec3(5.0f, 0.0f, 0.0f));
    npc->MoveOnce(0.1f);
    EXPECT_EQ(npc->GetOffMeshFrames(), 0);
    EXPECT_EQ(npc->GetNPCPathFollower()->GetState(), PathFollower::kPathFind);
    EXPECT_NE(mesh->FindPolygon(npc->Get3DObject()->GetRawPos(), -1.0f), nullptr);
}

TEST_F(NPCTest, SetParametersTakesOnlyValidValues) {
    SetMesh(FlatGrid(2, 2, 10.0f));
    NPC* npc = AddNPC(Vec3(5.0f, 0.0f, 5.0f));
    NPCParameters p;
    p.maxRadius = 0.1f;    // not above the minimum radius 0.15: ignored
    p.minSpeed = 2.0f;     // above the walking speed: ignored
    p.walkSpeed = 3.0f;    // above the running speed: ignored
    p.runSpeed = 3.5f;     // above the walking speed: taken
    p.slopeSpeed1 = 0.0f;  // not positive: ignored
    p.waitMin = 600.0f;    // not below the wait maximum 500: ignored
    p.waitMax = 800.0f;
    npc->SetParameters(p);
    EXPECT_FLOAT_EQ(npc->GetMaxRadius(), 0.4f);
    EXPECT_FLOAT_EQ(npc->GetMinSpeed(), 0.5f);
    EXPECT_FLOAT_EQ(npc->GetWalkSpeed(), 1.25f);
    EXPECT_FLOAT_EQ(npc->GetRunSpeed(), 3.5f);
    EXPECT_FLOAT_EQ(npc->GetSlopeSpeed(1), 0.7f);
    EXPECT_FLOAT_EQ(npc->GetNPCPathFollower()->GetWaitMin(), 300.0f);
    EXPECT_FLOAT_EQ(npc->GetNPCPathFollower()->GetWaitMax(), 800.0f);
    NPCParameters q;
    q.minRadius = 0.5f;  // the radius grows to it
    q.maxRadius = 0.6f;
    npc->SetParameters(q);
    EXPECT_FLOAT_EQ(npc->GetRadius(), 0.5f);
    EXPECT_FLOAT_EQ(npc->GetRadiusSquared(), 0.25f);
}

/// Smallest distance between two NPCs over a run, and whether both arrived.
struct Encounter {
    float closest = 1e9f;
    bool arrived = false;
};

TEST_F(NPCTest, TwoPeopleWalkingAtEachOtherPassWithoutTouching) {
    SetMesh(FlatGrid(8, 2, 5.0f));  // 40 m × 10 m
    NPC* a = AddNPC(Vec3(5.0f, 0.0f, 5.0f));
    NPC* b = AddNPC(Vec3(35.0f, 0.0f, 5.0f));
    SendTo(a, {Vec3(35.0f, 0.0f, 5.0f)});
    SendTo(b, {Vec3(5.0f, 0.0f, 5.0f)});
    Encounter run;
    bool sameSide = false;
    for (int frame = 0; frame < 400; ++frame) {
        Step(1);
        run.closest = std::min(run.closest, (a->GetPosition() - b->GetPosition()).HorizontalLength());
        if (a->GetAvoidance()->GetThreat() == b && b->GetAvoidance()->GetThreat() == a) {
            sameSide = a->GetAvoidance()->GetSide() == b->GetAvoidance()->GetSide();
        }
    }
    run.arrived = (a->GetPosition() - Vec3(35.0f, 0.0f, 5.0f)).HorizontalLength() < 0.5f &&
                  (b->GetPosition() - Vec3(5.0f, 0.0f, 5.0f)).HorizontalLength() < 0.5f;
    EXPECT_TRUE(sameSide);
    EXPECT_TRUE(run.arrived);
    EXPECT_GT(run.closest, a->GetMinRadius() + b->GetMinRadius());
}

TEST_F(NPCTest, StepsStopAtTouchingDistanceAndDiscsGrowOnlyIntoFreeRoom) {
    SetMesh(FlatGrid(4, 4, 10.0f));
    // Radii 0.25: 0.1 m short of touching, and a step of 0.125 m straight at the other.
    ProbeNPC* probe = AddProbe(Vec3(20.0f, 0.0f, 20.0f));
    NPC* ahead = AddNPC(Vec3(20.6f, 0.0f, 20.0f));
    const auto distance = [&] { return (probe->GetPosition() - ahead->GetPosition()).HorizontalLength(); };
    probe->GetAvoidance()->GatherNeighbours(1.5f);
    probe->Set(Vec3(1.0f, 0.0f, 0.0f), Vec3(1.0f, 0.0f, 0.0f), Vec3(30.0f, 0.0f, 20.0f));
    probe->MoveOnce(0.1f);
    EXPECT_NEAR(distance(), 0.5f, 1e-4f);
    // Held up by someone standing: it steps aside instead of into them.
    probe->PreUpdate(0.1f);
    probe->GetAvoidance()->GatherNeighbours(1.5f);
    probe->Set(Vec3(1.0f, 0.0f, 0.0f), Vec3(1.0f, 0.0f, 0.0f), Vec3(30.0f, 0.0f, 20.0f));
    probe->MoveOnce(0.1f);
    EXPECT_GE(distance(), probe->GetRadius() + ahead->GetRadius() - 1e-4f);
    EXPECT_GT(std::fabs(probe->GetPosition().z - 20.0f), 0.01f);

    // Two standing 0.6 m apart: their discs grow until they touch, and no further.
    NPC* left = AddNPC(Vec3(10.0f, 0.0f, 10.0f));
    NPC* right = AddNPC(Vec3(10.6f, 0.0f, 10.0f));
    for (NPC* still : {left, right}) {
        SendTo(still, {still->GetPosition()});
    }
    Step(300);
    EXPECT_NEAR(left->GetRadius() + right->GetRadius(), 0.6f, 1e-3f);
}

TEST_F(NPCTest, AWallBeyondTheSharedWallListsIsStillFelt) {
    // A strip 20 m long; the NPC faces its east end 8 m away.
    SetMesh(FlatGrid(10, 2, 2.0f));
    struct Case {
        float lookAhead;
        bool felt;
    };
    for (const Case& c : {Case{3.5f, false}, Case{9.0f, true}}) {
        NPC* npc = AddNPC(Vec3(12.0f, 0.0f, 2.0f));
        NPCParameters parameters;
        parameters.wallLookAhead = c.lookAhead;
        npc->SetParameters(parameters);
        Vec3 direction(1.0f, 0.0f, 0.0f);
        bool left = false;
        bool right = false;
        npc->GetWallSensor()->MarkDirty();
        EXPECT_EQ(npc->GetWallSensor()->SteerAwayFromWalls(direction, left, right), c.felt) << c.lookAhead;
    }
}

TEST_F(NPCTest, OppositeWallPushesLeaveTheDirectionFinite) {
    // A dead end straight ahead: both feelers hit the same wall at the same distance.
    SetMesh(FlatGrid(2, 2, 10.0f));
    NPC* npc = AddNPC(Vec3(19.0f, 0.0f, 10.0f));
    Vec3 direction(1.0f, 0.0f, 0.0f);
    bool left = false;
    bool right = false;
    npc->GetWallSensor()->MarkDirty();
    EXPECT_TRUE(npc->GetWallSensor()->SteerAwayFromWalls(direction, left, right));
    EXPECT_TRUE(left && right);
    EXPECT_EQ(direction, Vec3(1.0f, 0.0f, 0.0f));
}

}  // namespace
}  // namespace CrowdTest
