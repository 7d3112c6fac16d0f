// The player's figure, crew and the drowning person.

#include <gtest/gtest.h>

#include <cmath>

#include "CrowdWorld.h"
#include "aimain/crowd/CrewNPC.h"
#include "aimain/crowd/DrowningNPC.h"
#include "aimain/crowd/PlayerNPC.h"

using OrloMathLib::Vec3;

namespace CrowdTest {
namespace {

class PlayerCrewAndDrowningTest : public CrowdWorld {};

TEST_F(PlayerCrewAndDrowningTest, DrowningRangesGrowWithTheMesh) {
    struct Case {
        float width;
        float near;
    };
    for (const Case& c : {Case{20.0f, std::log(21.0f * 21.0f * 21.0f) / 1.25f}, Case{0.01f, 1.0f}}) {
        crowd.reset();
        SetMesh(FlatGrid(1, 1, c.width));
        auto* person = AddNPC<DrowningNPC>(Vec3(0.0f, 0.0f, 0.0f), 3);
        ASSERT_NE(person, nullptr);
        EXPECT_NEAR(std::sqrt(person->GetNearRangeSquared()), c.near, 1e-4f);
        EXPECT_NEAR(std::sqrt(person->GetSwimRangeSquared()), 3.0f * c.near, 1e-3f);
        EXPECT_NEAR(std::sqrt(person->GetCallRangeSquared()), 6.0f * c.near, 1e-3f);
    }
}

TEST_F(PlayerCrewAndDrowningTest, DrowningPersonSwimsCallsAndIsRescuedAfterFiveSeconds) {
    SetMesh(FlatGrid(2, 2, 10.0f));  // 20 m: near 7.31 m, swim 21.9 m, call 43.8 m
    Core::SceneObject* ship = AddObject("rescuer", {0.0, 0.0, 0.0});
    crowd->SetParentObject(ship);
    auto* person = AddNPC<DrowningNPC>(Vec3(20.0f + 30.0f, 0.0f, 10.0f), 3);
    Step(1);
    EXPECT_FALSE(person->IsSwimming());
    EXPECT_EQ(person->GetAnimationState(), 11);  // calling for help
    person->Teleport(Vec3(35.0f, 0.0f, 10.0f));
    Step(1);
    EXPECT_TRUE(person->IsSwimming());
    EXPECT_EQ(person->GetAnimationState(), 12);
    EXPECT_LT(person->GetPosition().x, 35.0f);
    // Within the near range: rescued once more than 5 s have passed, not before.
    person->Teleport(Vec3(24.0f, 0.0f, 10.0f));
    Step(50);  // 4.9 s since the first frame near
    EXPECT_FALSE(person->IsRescued());
    Step(2);  // 5.1 s
    EXPECT_TRUE(person->IsRescued());
    person->Teleport(Vec3(30.0f, 0.0f, 10.0f));
    Step(1);
    EXPECT_FALSE(person->IsRescued());
}

TEST_F(PlayerCrewAndDrowningTest, PlayerFigureAnimationCodes) {
    SetMesh(FlatGrid(4, 4, 10.0f));
    auto* player = AddNPC<PlayerNPC>(Vec3(20.0f, 0.0f, 20.0f), 1);
    ASSERT_NE(player, nullptr);
    Core::I3DObject* object = player->Get3DObject();
    Step(1);
    EXPECT_EQ(player->GetAnimationState(), 1);  // standing, same yaw
    object->RotateYPR(Vec3(0.2f, 0.0f, 0.0f));
    Step(1);
    EXPECT_EQ(player->GetAnimationState(), 13);  // turning on the spot to port
    object->RotateYPR(Vec3(-0.4f, 0.0f, 0.0f));
    Step(1);
    EXPECT_EQ(player->GetAnimationState(), 14);
    // Walking: the figure follows the object at its walking speed at most.
    object->Move(Vec3(1.0f, 0.0f, 0.0f));
    Step(1);
    EXPECT_EQ(player->GetAnimationState(), 2);
    EXPECT_NEAR(player->GetPosition().x, 20.0f + 1.25f * 0.1f, 1e-4f);
}

TEST_F(PlayerCrewAndDrowningTest, PlayerFigureKeepsOutOfOtherPeople) {
    SetMesh(FlatGrid(4, 4, 10.0f));
    auto* player = AddNPC<PlayerNPC>(Vec3(20.0f, 0.0f, 20.0f), 1);
    AddNPC(Vec3(20.25f, 0.0f, 20.0f));  // stands just ahead
    Step(1);
    player->Get3DObject()->Move(Vec3(0.2f, 0.0f, 0.0f));
    Step(1);
    EXPECT_LT(player->GetPosition().x, 20.0f + 1e-3f);
}

TEST_F(PlayerCrewAndDrowningTest, CrewWalkLikeAnyone) {
    SetMesh(FlatGrid(4, 4, 10.0f));
    auto* crew = AddNPC<CrewNPC>(Vec3(5.0f, 0.0f, 5.0f), 2);
    SendTo(crew, {Vec3(30.0f, 0.0f, 30.0f)});
    Step(400);
    EXPECT_LT((crew->GetPosition() - Vec3(30.0f, 0.0f, 30.0f)).HorizontalLength(), 0.5f);
}

}  // namespace
}  // namespace CrowdTest
