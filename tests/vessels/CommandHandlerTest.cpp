/*
 * Drives a vessel's CommandHandler through each order in a small test world: facing a point or
 * object, applying speed, following, approaching and abandoning objects, and going back to the
 * path. The fixture puts its own vessel at the origin with yaw 0, keeps its handler and path
 * follower, and checks that the physics model's preferred speed is above 1 and below the maximum,
 * so the speed assertions can tell the two apart. Tests call the handler's Update, or the vessel's
 * PreUpdate and Update, so the handler measures poses and picks actions, then read the HelmAction,
 * follower state or goals. A derived fixture attaches a Scenario, so stored orders name objects by
 * scenario id through Export and Import.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include "Core/CoreEngine.h"
#include "Core/ErrorLog.h"
#include "Core/Scenario.h"
#include "Core/StaticMeshEntity.h"
#include "OrloMathLib/HorizontalGeometry.h"
#include "aimain/PathFollower.h"
#include "aimain/vessels/AgentConfiguration.h"
#include "aimain/vessels/CommandHandler.h"
#include "aimain/vessels/VesselPathFollower.h"
#include "aimain/vessels/helm/IvPSolver.h"
#include "aimain/vessels/helm/SpeedCommandBehavior.h"
#include "vessels/VesselTestWorld.h"

namespace {

using OrloMathLib::Vec3;
using VesselTest::VesselWorld;

constexpr float kLowestScore = std::numeric_limits<float>::lowest();

/// The heading a yaw change has to reach to point along the horizontal offset.
float YawChangeAlong(const Vec3& offset, float ownYaw) {
    // atan2(z, x) is the heading of the offset in the x–z plane; subtracting own yaw and wrapping
    // gives the turn, e.g. offset (0, 0, 100) at yaw 0 gives π/2 ≈ 1.5707964.
    return HorizontalGeometry::WrapAngle(std::atan2(offset.z, offset.x) - ownYaw);
}

class CommandHandlerTest : public VesselWorld {
protected:
    void SetUp() override {
        VesselWorld::SetUp();
        // AddVesselAt takes x, z and yaw, so this vessel sits at the origin facing along +x.
        own = AddVesselAt("own", 0.0f, 0.0f, 0.0f);
        ASSERT_NE(nullptr, own->GetCommandHandler());
        handler = own->GetCommandHandler();
        follower = own->GetVesselPathFollower();
        ASSERT_NE(nullptr, follower);
        // The speed checks below tell the two apart.
        ASSERT_GT(PreferredSpeed(), 1.0f);
        ASSERT_GT(MaxSpeed(), PreferredSpeed());
    }

    /// Moves the vessel's object and lets its control measure the new pose.
    void MoveOwnTo(float x, float z) {
        own->Get3DObject()->SetPos({x, 0.0, z});
        // Only the 3D object was moved; a 0.1 s PreUpdate lets the control read the new pose that
        // the handler's next Update uses.
        own->PreUpdate(0.1f);
    }

    /// Goals set and the path started, so that the follower has a state worth pausing.
    void StartPathTo(float x, float z) {
        // Clearing first makes the one goal added below the only goal; FollowPath(false) then
        // moves the follower out of kStart.
        handler->ClearGoals();
        handler->AddGoal(x, 0.0f, z);
        handler->FollowPath(false);
    }

    /// The speeds of the vessel's physics model that the orders run at.
    float PreferredSpeed() const { return own->GetTypeRecord()->GetPhysicsModel()->GetPreferredSpeed(); }
    float MaxSpeed() const { return own->GetTypeRecord()->GetPhysicsModel()->GetMaxSpeed(); }

    AIAgentVessel* own = nullptr;
    CommandHandler* handler = nullptr;
    VesselPathFollower* follower = nullptr;
};

TEST_F(CommandHandlerTest, NamesEveryCommandAndShowsUnknownValuesAsStop) {
    // Values 0 to 7 each have a name; 8 and -1 lie outside that range and are shown as Stop.
    const struct {
        int command;
        const char* name;
    } table[] = {{0, "Stop"},
                 {1, "Apply (full) speed"},
                 {2, "Follow Path"},
                 {3, "Face Point"},
                 {4, "Face Object"},
                 {5, "Follow Object"},
                 {6, "Approach Object"},
                 {7, "Abandon Object"},
                 {8, "Stop"},
                 {-1, "Stop"}};
    for (const auto& row : table) {
        EXPECT_STREQ(row.name,
                     CommandHandler::GetCommandName(static_cast<CommandHandler::Command>(row.command)))
            << row.command;
    }
    // A fresh handler is at Stop, with no helper object (id -1) and no helper point.
    EXPECT_STREQ("Stop", handler->GetCommandName());
    EXPECT_EQ(-1, handler->GetHelperObjectId());
    EXPECT_FALSE(handler->IsHelperPointSet());
}

TEST_F(CommandHandlerTest, FacePointPausesAndFullSpeedResumesWhereThePathWas) {
    StartPathTo(500.0f, 0.0f);
    const int walking = follower->GetState();
    // The path has to be past kStart; otherwise the pause below could not be told apart from no
    // path at all.
    ASSERT_NE(PathFollower::kStart, walking);
    EXPECT_FALSE(handler->HasDirectAction());

    // Facing a point is a direct action: it pauses the path by setting the follower back to kStart
    // and keeping the old state, and the point's y of 7 is stored as 0.
    handler->FacePoint(0.0f, 7.0f, 100.0f);
    EXPECT_EQ(PathFollower::kStart, follower->GetState());
    EXPECT_EQ(walking, follower->GetPreviousState());
    EXPECT_TRUE(handler->HasDirectAction());
    EXPECT_EQ((Vec3{0.0f, 0.0f, 100.0f}), handler->GetHelperPoint());

    // A second pause keeps the state to resume.
    handler->Stop();
    EXPECT_EQ(walking, follower->GetPreviousState());

    // Full speed resumes the kept state, so current and previous swap, and it stores the maximum
    // speed as the helper float.
    handler->ApplyFullSpeed();
    EXPECT_EQ(walking, follower->GetState());
    EXPECT_EQ(PathFollower::kStart, follower->GetPreviousState());
    EXPECT_EQ(CommandHandler::Command::ApplySpeed, handler->GetCurrentCommand());
    EXPECT_FLOAT_EQ(MaxSpeed(), handler->GetHelperFloating());
    EXPECT_FALSE(handler->HasDirectAction());
}

TEST_F(CommandHandlerTest, FacePointAndFaceObjectTurnTowardsTheirTarget) {
    const struct {
        Vec3 point;
        float yawChange;
    } table[] = {{{0.0f, 0.0f, 100.0f}, 1.5707964f},
                 {{0.0f, 0.0f, -100.0f}, -1.5707964f},
                 {{100.0f, 0.0f, 100.0f}, 0.7853982f},
                 {{-100.0f, 0.0f, -1.0f}, -3.1315929f}};
    for (const auto& row : table) {
        handler->FacePoint(row.point.x, row.point.y, row.point.z);
        const HelmAction action = handler->GetAction();
        EXPECT_NEAR(row.yawChange, action.yawChange, 1e-5f) << row.point.x << " " << row.point.z;
        // Facing orders run at the preferred speed, not the maximum.
        EXPECT_FLOAT_EQ(PreferredSpeed(), action.speed);
        EXPECT_EQ(kLowestScore, action.score);
    }

    Core::SceneObject* buoy = AddObject("buoy", {-50.0, 0.0, 50.0});
    handler->FaceObject(buoy);
    EXPECT_EQ(CommandHandler::Command::FaceObject, handler->GetCurrentCommand());
    EXPECT_NEAR(YawChangeAlong({-50.0f, 0.0f, 50.0f}, 0.0f), handler->GetAction().yawChange, 1e-5f);
    // FaceObject reads the object's position each time the action is asked for, and the helper
    // point follows it with the y of 3 flattened to 0.
    buoy->SetPos({50.0, 3.0, 50.0});
    EXPECT_NEAR(YawChangeAlong({50.0f, 0.0f, 50.0f}, 0.0f), handler->GetAction().yawChange, 1e-5f);
    EXPECT_EQ((Vec3{50.0f, 0.0f, 50.0f}), handler->GetHelperPoint());

    // No object and no point: nothing to face.
    handler->Stop();
    // Command 4 is Face Object in the name table; the stored block names no helper object.
    std::string stored =
        "<CommandHandler HelperPoint=\"100000 100000 100000\" CurrentCommand=\"4\">\n</CommandHandler>\n";
    ASSERT_EQ(0, handler->Import(CustomEnums::SerializerFlag_Standard, stored));
    const HelmAction none = handler->GetAction();
    EXPECT_FLOAT_EQ(0.0f, none.yawChange);
    EXPECT_FLOAT_EQ(0.0f, none.speed);
}

TEST_F(CommandHandlerTest, FollowingADistantVesselReplansOnlyWhenItHasMovedFarEnough) {
    AIAgentVessel* other = AddVesselAt("other", 1000.0f, 0.0f, 0.0f);
    // Following is not a direct action at first: it plans a path to the object and sets no helper
    // point yet.
    handler->FollowObject(other->Get3DObject());
    EXPECT_EQ(other, handler->GetHelperAgent());
    EXPECT_FALSE(handler->HasDirectAction());
    EXPECT_FALSE(handler->IsHelperPointSet());

    // The first Update puts the helper point at the target and one global goal there, and sends
    // the follower to kPathFind; HelperBooleanTwo, which the next test shows turning true inside
    // the target area, stays false 1000 m away.
    handler->Update();
    EXPECT_FALSE(handler->GetHelperBooleanTwo());
    EXPECT_EQ((Vec3{1000.0f, 0.0f, 0.0f}), handler->GetHelperPoint());
    ASSERT_EQ(1u, follower->GetGlobalGoals().size());
    EXPECT_EQ((Vec3{1000.0f, 0.0f, 0.0f}), follower->GetGlobalGoals()[0]);
    EXPECT_EQ(PathFollower::kPathFind, follower->GetState());
    EXPECT_EQ(CommandHandler::Command::FollowObject, handler->GetCurrentCommand());

    // 250 m is less than 0.3 of the distance (about 1030 m): the plan stands.
    other->Get3DObject()->SetPos({1000.0, 0.0, 250.0});
    // The follower runs first so the state it reaches after planning is saved; the handler's
    // Update must then leave that state as it is.
    follower->Update();
    const int walking = follower->GetState();
    handler->Update();
    EXPECT_EQ((Vec3{1000.0f, 0.0f, 0.0f}), handler->GetHelperPoint());
    EXPECT_EQ(walking, follower->GetState());

    // 400 m is more than 0.3 of the distance (about 1077 m): a new plan to the new position.
    other->Get3DObject()->SetPos({1000.0, 0.0, 400.0});
    handler->Update();
    EXPECT_EQ((Vec3{1000.0f, 0.0f, 400.0f}), handler->GetHelperPoint());
    ASSERT_EQ(1u, follower->GetGlobalGoals().size());
    EXPECT_EQ((Vec3{1000.0f, 0.0f, 400.0f}), follower->GetGlobalGoals()[0]);
    EXPECT_EQ(PathFollower::kPathFind, follower->GetState());
}

TEST_F(CommandHandlerTest, InsideTheTargetAreaFollowStopsAndApproachMatchesHeadingAndSpeed) {
    // The other vessel sits 28 m ahead with yaw 0.3 and speed 4, close enough that own is inside
    // the target area after one Update.
    AIAgentVessel* other = AddVesselAt("other", 28.0f, 0.0f, 0.3f);
    other->GetControl()->speed = 4.0f;
    handler->FollowObject(other->Get3DObject());
    handler->Update();
    ASSERT_TRUE(handler->GetHelperBooleanTwo());
    ASSERT_TRUE(handler->HasDirectAction());
    // Inside the target area, following turns into a direct action with no turn and zero speed, so
    // the vessel stops.
    HelmAction action = handler->GetAction();
    EXPECT_FLOAT_EQ(0.0f, action.yawChange);
    EXPECT_FLOAT_EQ(0.0f, action.speed);

    handler->ApproachObject(other->Get3DObject());
    // Switching to approach clears HelperBooleanTwo until the next Update.
    EXPECT_FALSE(handler->GetHelperBooleanTwo());
    handler->Update();
    ASSERT_TRUE(handler->HasDirectAction());
    action = handler->GetAction();
    // Approach copies the other vessel's motion: its yaw of 0.3 less own yaw 0 as the turn, and
    // its speed of 4.
    EXPECT_NEAR(0.3f, action.yawChange, 1e-5f);
    EXPECT_FLOAT_EQ(4.0f, action.speed);
    EXPECT_EQ(kLowestScore, action.score);

    // Without an agent at the object there is nobody to match: stop.
    Core::SceneObject* buoy = AddObject("buoy", {20.0, 0.0, 0.0});
    handler->ApproachObject(buoy);
    // A plain scene object has no agent behind it, so the helper agent is null.
    EXPECT_EQ(nullptr, handler->GetHelperAgent());
    handler->Update();
    ASSERT_TRUE(handler->HasDirectAction());
    EXPECT_FLOAT_EQ(0.0f, handler->GetAction().speed);
}

TEST_F(CommandHandlerTest, StaticMeshTargetsUseTheirBoundingBox) {
    // A box 200 m along x and 10 m deep, centred at z = 40, so its near face is at z = 35.
    auto* quay = Core::CoreEngine::Instance().Create<Core::StaticMeshEntity>(
        "quay", Core::BoundingBox{{-100.0f, -1.0f, -5.0f}, {100.0f, 2.0f, 5.0f}},
        OrloMathLib::Vec3d{0.0, 0.0, 40.0});
    handler->FollowObject(quay);
    handler->Update();
    EXPECT_FALSE(handler->GetHelperBooleanTwo());  // the hull reaches 3 m, the quay starts at 35 m
    // Moved to z = 33, the hull reaching 3 m passes the face at 35 m, and HelperBooleanTwo turns
    // true.
    MoveOwnTo(0.0f, 33.0f);
    handler->Update();
    EXPECT_TRUE(handler->GetHelperBooleanTwo());
}

TEST_F(CommandHandlerTest, AbandonTurnsAwayAndReturnsToThePathOnceOutside) {
    StartPathTo(2000.0f, 0.0f);
    const int walking = follower->GetState();
    handler->FacePoint(0.0f, 0.0f, 10.0f);  // paused

    // The other vessel's safety domain at rest reaches 16.5 m astern and 4.2 m to each side.
    AIAgentVessel* other = AddVesselAt("other", 20.0f, -5.0f, 0.0f);
    handler->AbandonObject(other->Get3DObject());
    handler->Update();
    ASSERT_TRUE(handler->HasDirectAction());
    HelmAction action = handler->GetAction();
    // The turn points straight away from the other vessel: the offset from it at (20, −5) to own
    // at the origin is (−20, 5).
    EXPECT_NEAR(YawChangeAlong({-20.0f, 0.0f, 5.0f}, 0.0f), action.yawChange, 1e-5f);
    EXPECT_FLOAT_EQ(0.5f, action.speed);  // closer than its own 30 m

    // Now 31 m from the other vessel, offset (−31, 2), beyond own's 30 m, so the turn away runs at
    // preferred speed.
    MoveOwnTo(-11.0f, -3.0f);
    handler->Update();
    ASSERT_TRUE(handler->HasDirectAction());
    action = handler->GetAction();
    EXPECT_NEAR(YawChangeAlong({-31.0f, 0.0f, 2.0f}, 0.0f), action.yawChange, 1e-5f);
    EXPECT_FLOAT_EQ(PreferredSpeed(), action.speed);

    // Far enough away the abandon order ends: back to Follow Path, the helper object cleared and
    // the paused follower state resumed.
    MoveOwnTo(-500.0f, 0.0f);
    handler->Update();
    EXPECT_EQ(CommandHandler::Command::FollowPath, handler->GetCurrentCommand());
    EXPECT_EQ(nullptr, handler->GetHelperObject());
    EXPECT_EQ(walking, follower->GetState());
    EXPECT_FALSE(handler->HasDirectAction());
}

TEST_F(CommandHandlerTest, AbandoningAnObjectWithoutAgentTurnsAwayFromItAndEnds) {
    Core::SceneObject* buoy = AddObject("buoy", {50.0, 0.0, 20.0});
    handler->AbandonObject(buoy);
    handler->Update();  // within 0.5 * 30 + 100 (turning figure at rest) of the buoy
    ASSERT_TRUE(handler->HasDirectAction());
    const HelmAction action = handler->GetAction();
    // Turn away from the buoy along the offset (−50, −20), at preferred speed since the buoy is
    // about 54 m away.
    EXPECT_NEAR(YawChangeAlong({-50.0f, 0.0f, -20.0f}, 0.0f), action.yawChange, 1e-5f);
    EXPECT_FLOAT_EQ(PreferredSpeed(), action.speed);

    // About 250 m from the buoy, outside the 115 m figure, the order ends and the handler goes
    // back to Follow Path.
    MoveOwnTo(-200.0f, 0.0f);
    handler->Update();
    EXPECT_EQ(CommandHandler::Command::FollowPath, handler->GetCurrentCommand());
}

TEST_F(CommandHandlerTest, SpeedOrdersHandTheHelmOneBehaviourAtATime) {
    handler->ApplySpeed(5.0f);
    // EnsureSpeedBehavior hands out a behaviour carrying the ordered speed once per order; a
    // second call gives null.
    std::unique_ptr<SpeedCommandBehavior> first = handler->EnsureSpeedBehavior();
    ASSERT_NE(nullptr, first);
    EXPECT_FLOAT_EQ(5.0f, first->GetCommandedSpeed());
    EXPECT_EQ(nullptr, handler->EnsureSpeedBehavior());

    // A new speed order marks the old behaviour finished and drops the handler's reference, so the
    // next call makes a fresh one with 8.
    handler->ApplySpeed(8.0f);
    EXPECT_TRUE(first->IsFinished());
    EXPECT_EQ(nullptr, handler->GetSpeedBehavior());
    std::unique_ptr<SpeedCommandBehavior> second = handler->EnsureSpeedBehavior();
    ASSERT_NE(nullptr, second);
    EXPECT_FLOAT_EQ(8.0f, second->GetCommandedSpeed());
    first.reset();  // the old one going does not touch the new reference
    EXPECT_EQ(second.get(), handler->GetSpeedBehavior());

    // Leaving the speed orders finishes the current behaviour, and no new one is handed out.
    handler->FollowPath(false);
    EXPECT_TRUE(second->IsFinished());
    EXPECT_EQ(nullptr, handler->GetSpeedBehavior());
    EXPECT_EQ(nullptr, handler->EnsureSpeedBehavior());

    // Configuration 20 turns the speed behaviour off, so a vessel built with it gets none even
    // under full speed.
    AgentConfiguration* withoutSpeed = AddConfiguration(20, "NoSpeedBehaviour");
    withoutSpeed->SetBool(VesselKey::HasSpeedCommandBehavior, false);
    AIAgentVessel* plain = AddVesselAt("plain", 500.0f, 0.0f, 0.0f, 20);
    plain->GetCommandHandler()->ApplyFullSpeed();
    EXPECT_EQ(nullptr, plain->GetCommandHandler()->EnsureSpeedBehavior());
}

TEST_F(CommandHandlerTest, ObjectsThatGoAwayCancelTheOrdersThatReferToThem) {
    Core::SceneObject* buoy = AddObject("buoy", {300.0, 0.0, 0.0});
    Core::SceneObject* rock = AddObject("rock", {0.0, 0.0, 300.0});
    handler->FaceObject(buoy);
    // Removing an object the order does not use leaves the order in place.
    Core::CoreEngine::Instance().RemoveObject(rock);
    EXPECT_EQ(CommandHandler::Command::FaceObject, handler->GetCurrentCommand());
    // Removing the faced object cancels the order to Stop and clears the reference.
    Core::CoreEngine::Instance().RemoveObject(buoy);
    EXPECT_EQ(CommandHandler::Command::Stop, handler->GetCurrentCommand());
    EXPECT_EQ(nullptr, handler->GetHelperObject());

    Core::SceneObject* ignored = AddObject("ignored", {0.0, 0.0, -300.0});
    handler->ApplySpeed(4.0f);
    // The ignore object is watched too: removing it cancels even a speed order that names no
    // object, and clears the ignore reference.
    handler->SetIgnoreObject(ignored);
    Core::CoreEngine::Instance().RemoveObject(ignored);
    EXPECT_EQ(CommandHandler::Command::Stop, handler->GetCurrentCommand());
    EXPECT_EQ(nullptr, handler->GetIgnoreObject());
}

TEST_F(CommandHandlerTest, RemovedVesselsCancelObjectOrdersAimedAtThem) {
    AIAgentVessel* followed = AddVesselAt("followed", 800.0f, 0.0f, 0.0f);
    AIAgentVessel* faced = AddVesselAt("faced", -800.0f, 0.0f, 0.0f);
    AIAgentVessel* watcher = AddVesselAt("watcher", 0.0f, 800.0f, 0.0f);
    handler->FollowObject(followed->Get3DObject());
    watcher->GetCommandHandler()->FaceObject(faced->Get3DObject());
    // Saved before removal to check that Face Object keeps the very same object after its agent is
    // gone.
    Core::I3DObject* facedObject = faced->Get3DObject();

    // RemoveAgent gives 0 here; removing the followed vessel cancels Follow Object and clears both
    // the helper object and the helper agent.
    EXPECT_EQ(0, main->RemoveAgent(followed));
    EXPECT_EQ(CommandHandler::Command::Stop, handler->GetCurrentCommand());
    EXPECT_EQ(nullptr, handler->GetHelperObject());
    EXPECT_EQ(nullptr, handler->GetHelperAgent());

    // "Face Object" stays: the object is still there.
    EXPECT_EQ(0, main->RemoveAgent(faced));
    EXPECT_EQ(CommandHandler::Command::FaceObject, watcher->GetCommandHandler()->GetCurrentCommand());
    EXPECT_EQ(facedObject, watcher->GetCommandHandler()->GetHelperObject());
}

TEST_F(CommandHandlerTest, FullUpdateSteersByTheDirectActionOrElseStops) {
    handler->FacePoint(0.0f, 0.0f, 100.0f);
    // A full Update copies the direct action into the control: turn into target yaw, speed into
    // target speed, and the helm's action shows the same turn.
    ASSERT_TRUE(own->Update(0.1f));
    EXPECT_NEAR(1.5707964f, own->GetControl()->targetYaw, 1e-5f);
    EXPECT_FLOAT_EQ(PreferredSpeed(), own->GetControl()->targetSpeed);
    EXPECT_NEAR(1.5707964f, own->GetHelm()->GetAction().yawChange, 1e-5f);

    // "Follow Path" without a goal: nothing for the helm to steer for, hold course and stop.
    handler->FollowPath(false);
    ASSERT_TRUE(own->Update(0.1f));
    EXPECT_FLOAT_EQ(0.0f, own->GetControl()->targetYaw);
    EXPECT_FLOAT_EQ(0.0f, own->GetControl()->targetSpeed);
    EXPECT_EQ(kLowestScore, own->GetHelm()->GetAction().score);
}

TEST_F(CommandHandlerTest, SpeedBehaviourJoinsTheHelmForTheOrderAndLeavesAfterIt) {
    StartPathTo(2000.0f, 0.0f);
    handler->ApplySpeed(5.0f);
    // Counts the helm's behaviours of the speed-command type by dynamic_cast.
    const auto countSpeedBehaviours = [this] {
        int count = 0;
        for (const std::unique_ptr<Behavior>& behaviour : own->GetHelm()->GetBehaviours()) {
            count += dynamic_cast<const SpeedCommandBehavior*>(behaviour.get()) != nullptr ? 1 : 0;
        }
        return count;
    };
    // Up to six updates until path finding gives a current goal; only then does the helm run with
    // the speed behaviour.
    for (int update = 0; update < 6 && !follower->HasCurrentGoal(); ++update) {
        own->Update(0.1f);
    }
    ASSERT_TRUE(follower->HasCurrentGoal());
    own->Update(0.1f);
    EXPECT_EQ(1, countSpeedBehaviours());
    ASSERT_NE(nullptr, handler->GetSpeedBehavior());
    // The helm's speed must lie within 1 of the ordered 5, with a small slack for float rounding.
    EXPECT_NEAR(5.0f, own->GetHelm()->GetAction().speed, 1.0f + 1e-4f);

    handler->FollowPath(false);
    // After Follow Path, one Update is enough to take the speed behaviour off the helm.
    own->Update(0.1f);
    EXPECT_EQ(0, countSpeedBehaviours());
    EXPECT_EQ(nullptr, handler->GetSpeedBehavior());
}

TEST_F(CommandHandlerTest, GoalOnlyDetailRunsOnlyTheGoalBehaviour) {
    // Configuration 21 turns on the level-of-detail check.
    AddConfiguration(21, "Detailed")->SetBool(VesselKey::DoLODCheck, true);
    AIAgentVessel* vessel = AddVesselAt("detailed", 0.0f, 500.0f, 0.0f, 21);
    vessel->GetCommandHandler()->ApplySpeed(5.0f);
    vessel->GetHelm()->Solve();  // takes the speed behaviour on (after goal and environment avoidance)
    ASSERT_EQ(3u, vessel->GetHelm()->GetBehaviours().size());
    // With no priority area the level is 0, and only behaviour 0 stays enabled.
    vessel->UpdateLOD();  // no priority area: goal only
    ASSERT_EQ(0, vessel->GetLODLevel());
    EXPECT_TRUE(vessel->GetHelm()->GetBehaviour(0)->IsEnabled());
    EXPECT_FALSE(vessel->GetHelm()->GetBehaviour(1)->IsEnabled());
    EXPECT_FALSE(vessel->GetHelm()->GetBehaviour(2)->IsEnabled());
    // A priority area around the vessel's own object raises it to full detail and enables
    // behaviour 1 again.
    main->AddPriorityArea(vessel->Get3DObject(), 10.0f, 50);
    vessel->UpdateLOD();
    EXPECT_EQ(AIAgentVessel::kFullDetail, vessel->GetLODLevel());
    EXPECT_TRUE(vessel->GetHelm()->GetBehaviour(1)->IsEnabled());
}

TEST_F(CommandHandlerTest, HeavyDamageCancelsTheOrder) {
    handler->ApplySpeed(6.0f);
    // Damage of 60, seen at the next PreUpdate, cancels the speed order to Stop.
    own->GetControl()->damage = 60.0f;
    own->PreUpdate(0.1f);
    EXPECT_EQ(CommandHandler::Command::Stop, handler->GetCurrentCommand());
}

class CommandHandlerStorageTest : public CommandHandlerTest {
protected:
    void SetUp() override {
        CommandHandlerTest::SetUp();
        main->SetScenario(&scenario);
    }
    void TearDown() override {
        // Detached before the base TearDown, while the member scenario still exists.
        main->SetScenario(nullptr);
        CommandHandlerTest::TearDown();
    }

    std::string ExportHandler() {
        std::string text;
        // Export must report 0; the block is written at indent 0.
        EXPECT_EQ(0, handler->Export(CustomEnums::SerializerFlag_Standard, text, 0));
        return text;
    }

    Core::Scenario scenario;
};

TEST_F(CommandHandlerStorageTest, StoredOrderRoundTripsWithObjectsAsScenarioIds) {
    AIAgentVessel* other = AddVesselAt("other", 900.0f, 0.0f, 0.0f);
    Core::SceneObject* buoy = AddObject("buoy", {0.0, 0.0, 900.0});
    // The buoy is added first and gets id 0, as the exported IgnoreObjectID shows; the other
    // vessel's id comes from Add's return value.
    scenario.Add(buoy);
    const int otherId = scenario.Add(dynamic_cast<Core::SceneObject*>(other->Get3DObject()));
    handler->ApproachObject(other->Get3DObject());
    handler->SetIgnoreObject(buoy);
    // Update puts the target's position into the helper point, so it is exported too.
    handler->Update();

    std::string text = ExportHandler();
    // Objects are written as scenario ids; command 6 is Approach Object.
    EXPECT_NE(std::string::npos, text.find("HelperObjectID=\"" + std::to_string(otherId) + "\"")) << text;
    EXPECT_NE(std::string::npos, text.find("<IgnoreObjectID>0</IgnoreObjectID>")) << text;
    EXPECT_NE(std::string::npos, text.find("CurrentCommand=\"6\"")) << text;

    // A different order first, so the import visibly restores the approach, both references and
    // the helper point.
    handler->FacePoint(1.0f, 0.0f, 1.0f);
    ASSERT_EQ(0, handler->Import(CustomEnums::SerializerFlag_Standard, text));
    EXPECT_EQ(CommandHandler::Command::ApproachObject, handler->GetCurrentCommand());
    EXPECT_EQ(other->Get3DObject(), handler->GetHelperObject());
    EXPECT_EQ(other, handler->GetHelperAgent());
    EXPECT_EQ(buoy, handler->GetIgnoreObject());
    EXPECT_EQ((Vec3{900.0f, 0.0f, 0.0f}), handler->GetHelperPoint());
    // Lookups that succeed log nothing.
    EXPECT_TRUE(LogLines().empty());

    // The order also travels inside the agent's own block.
    std::string agentText;
    own->Export(CustomEnums::SerializerFlag_Standard, agentText, 0);
    handler->Stop();
    // The agent's block holds the handler's block, so importing it into the agent restores the
    // order the Stop replaced.
    ASSERT_EQ(0, own->Import(CustomEnums::SerializerFlag_Standard, agentText)) << agentText;
    EXPECT_EQ(CommandHandler::Command::ApproachObject, handler->GetCurrentCommand());
    EXPECT_EQ(buoy, handler->GetIgnoreObject());

    // Agent text without an order block leaves the order alone.
    std::string speedsOnly = "<AIAgent>\n\t<CurrentSpeed>2</CurrentSpeed>\n</AIAgent>\n";
    own->Import(CustomEnums::SerializerFlag_Standard, speedsOnly);
    EXPECT_EQ(CommandHandler::Command::ApproachObject, handler->GetCurrentCommand());
    EXPECT_EQ(other, handler->GetHelperAgent());
    EXPECT_EQ(buoy, handler->GetIgnoreObject());
}

TEST_F(CommandHandlerStorageTest, FailedLookupsAreLoggedAndLeaveTheReferenceEmpty) {
    // The object is in the world but was never added to the scenario, so no id can be found for
    // it.
    Core::SceneObject* stranger = AddObject("not in the scenario", {0.0, 0.0, 900.0});
    handler->FaceObject(stranger);
    handler->SetIgnoreObject(stranger);
    std::string text = ExportHandler();
    // A failed lookup writes the helper object as −1 and leaves the ignore element out, each
    // failure logging one line, helper before ignore.
    EXPECT_NE(std::string::npos, text.find("HelperObjectID=\"-1\"")) << text;
    EXPECT_EQ(std::string::npos, text.find("IgnoreObjectID")) << text;
    ASSERT_EQ(2u, LogLines().size());
    EXPECT_EQ("AISerialization: Scenario support lookup failed - Helper object", LogLines()[0]);
    EXPECT_EQ("AISerialization: Scenario support lookup failed - Ignore object", LogLines()[1]);
    Core::ErrorLog::Clear();

    // The scenario holds neither id 42 nor 7: both lookups fail and are logged, ignore first this
    // time, the references stay null, and the command is still restored.
    std::string stored =
        "<CommandHandler HelperPoint=\"1 0 2\" HelperFloating=\"1\" HelperBooleanOne=\"false\" "
        "HelperBooleanTwo=\"false\" HelperObjectID=\"42\" CurrentCommand=\"4\">\n"
        "\t<IgnoreObjectID>7</IgnoreObjectID>\n"
        "</CommandHandler>\n";
    ASSERT_EQ(0, handler->Import(CustomEnums::SerializerFlag_Standard, stored));
    EXPECT_EQ(CommandHandler::Command::FaceObject, handler->GetCurrentCommand());
    EXPECT_EQ(nullptr, handler->GetHelperObject());
    EXPECT_EQ(nullptr, handler->GetIgnoreObject());
    ASSERT_EQ(2u, LogLines().size());
    EXPECT_EQ("AIDeserialization: Scenario support lookup failed - Ignore object", LogLines()[0]);
    EXPECT_EQ("AIDeserialization: Scenario support lookup failed - Helper object", LogLines()[1]);
    Core::ErrorLog::Clear();

    std::string garbled =
        "<CommandHandler "
        "CurrentCommand=\"2\">\n\t<IgnoreObjectID>seven</IgnoreObjectID>\n</CommandHandler>\n";
    // A non-numeric ignore id logs its own message, but Import still reports 0 and restores
    // command 2, Follow Path.
    ASSERT_EQ(0, handler->Import(CustomEnums::SerializerFlag_Standard, garbled));
    EXPECT_EQ(CommandHandler::Command::FollowPath, handler->GetCurrentCommand());
    ASSERT_EQ(1u, LogLines().size());
    EXPECT_EQ("AIDeserialization: Could not import ignore object", LogLines()[0]);
}

}  // namespace
