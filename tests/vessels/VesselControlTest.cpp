/*
 * Drives VesselControl frame by frame inside the vessel test world and checks how it moves, turns
 * and reads state from its scene object. Each test adds a vessel, ship or plain object and sets
 * control fields or a HelmAction. It then either steps the control with PostUpdate and PreUpdate
 * directly or ticks the whole engine. The cases cover the physics model's acceleration and turn
 * limits, the short way across the half-turn line, damage read from a dynamics component, passive
 * controls that only measure, ships that steer a target and put it back when it runs away, and
 * hull contacts scripted through an encounter table.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "Core/CoreEngine.h"
#include "CoreHarbor/Ship.h"
#include "Dynamics/Actor.h"
#include "Dynamics/ObjectManager.h"
#include "aimain/vessels/AgentConfiguration.h"
#include "aimain/vessels/VesselGeometry.h"
#include "vessels/VesselTestWorld.h"

namespace {

using OrloMathLib::Vec3;
using VesselGeometry::kPi;
using VesselTest::VesselWorld;

constexpr float kDegree = kPi / 180.0f;

class VesselControlTest : public VesselWorld {
protected:
    /// One frame of the control alone: measure, then move.
    static void Step(VesselControl& control, float dt) {
        // PostUpdate applies the motion and PreUpdate reads the object back, so fields checked
        // after a Step already reflect the move just made.
        control.PostUpdate(dt);
        control.PreUpdate(dt);
    }
    /// A ship with a dynamics actor made of the given component types.
    CoreHarbor::Ship* AddShipWithActor(const std::string& name, bool motion, bool damage) {
        CoreHarbor::Ship* ship = AddShip(name, {0.0, 0.0, 0.0}, 0.0f, 30.0f, 6.0f);
        auto actor = std::make_unique<Dynamics::Actor>();
        if (motion) {
            actor->AddComponent(Dynamics::DynamicsComponentType::Motion);
        }
        if (damage) {
            actor->AddComponent(Dynamics::DynamicsComponentType::Damage);
        }
        // The ship takes the actor over, and ComponentOf later reaches its components through the
        // ship's dynamics.
        ship->SetDynamics(std::move(actor));
        return ship;
    }
    static Dynamics::Component* ComponentOf(CoreHarbor::Ship* ship, Dynamics::DynamicsComponentType type) {
        return ship->Dynamics()->GetFirstComponentOfBase(type);
    }
};

TEST_F(VesselControlTest, AcceleratesFromStandstillWithinTheModel) {
    AIAgentVessel* vessel = AddVesselAt("v", 0.0f, 0.0f, 0.0f);
    VesselControl& control = *vessel->GetControl();
    control.ApplyAction(HelmAction{0.0f, 10.0f, 0.0f});
    Step(control, 1.0f);
    // The default acceleration is 0.25 per second, so one second from rest gives 0.25.
    EXPECT_FLOAT_EQ(0.25f, control.speed);
    // Half the acceleration over the first second, along the heading (+x at yaw 0).
    EXPECT_NEAR(0.125f, control.position.x, 1e-5f);
    EXPECT_NEAR(0.0f, control.position.z, 1e-5f);
    Step(control, 1.0f);
    // The second second adds another 0.25.
    EXPECT_FLOAT_EQ(0.5f, control.speed);
}

TEST_F(VesselControlTest, TurnsAcrossTheHalfTurnLineTheShortWay) {
    AIAgentVessel* vessel = AddVesselAt("v", 0.0f, 0.0f, 170.0f * kDegree);
    VesselControl& control = *vessel->GetControl();
    EXPECT_NEAR(170.0f * kDegree, control.yaw, 1e-5f);
    control.speed = 5.0f;
    control.targetSpeed = 5.0f;
    // From 170 degrees, -170 lies 20 degrees further on through 180 against 340 degrees the other
    // way, so the turn rate must never go negative.
    control.targetYaw = -170.0f * kDegree;
    float turned = 0.0f;
    for (int frame = 0; frame < 60; ++frame) {
        Step(control, 1.0f);
        EXPECT_GE(control.turnRate, -1e-5f) << "frame " << frame;
        // Each frame lasts one second, so the summed rates give the angle turned. At speed 5 the
        // model allows 0.4 - 4 x 0.1 / 14, about 0.371 rad/s, which is more than the 0.349 rad
        // needed.
        turned += control.turnRate;
    }
    EXPECT_NEAR(20.0f * kDegree, turned, 0.5f * kDegree);
    EXPECT_NEAR(-170.0f * kDegree, control.yaw, 0.5f * kDegree);
}

TEST_F(VesselControlTest, HeavyDamageFreezesSpeedAndTurnRateLightDamageCapsSpeed) {
    CoreHarbor::Ship* ship = AddShipWithActor("wreck", false, true);
    // The component holds damage as a fraction and the control reports it scaled by 100, so 0.6
    // reads as 60.
    ComponentOf(ship, Dynamics::DynamicsComponentType::Damage)->GetParameters().Set("Damage", 0.6f);
    AIAgentVessel* vessel = AddVessel(ship);
    VesselControl& control = *vessel->GetControl();
    EXPECT_EQ(ship, control.steeredObject);
    EXPECT_FLOAT_EQ(60.0f, control.damage);
    // At damage 60 the factor is 0.1, and the loop shows speed and turn rate held where they are
    // despite the helm action.
    EXPECT_FLOAT_EQ(0.1f, control.damageFactor);
    control.speed = 5.0f;
    control.ApplyAction(HelmAction{1.0f, 10.0f, 0.0f});
    for (int frame = 0; frame < 5; ++frame) {
        Step(control, 1.0f);
        EXPECT_FLOAT_EQ(5.0f, control.speed);
        EXPECT_FLOAT_EQ(0.0f, control.turnRate);
    }

    // At damage 40 the speed limit is 15 x 0.2 = 3: the vessel slows down at its deceleration.
    ComponentOf(ship, Dynamics::DynamicsComponentType::Damage)->GetParameters().Set("Damage", 0.4f);
    // An extra PreUpdate reads the new damage before the move, so the following Step already works
    // under the 3 m/s limit. One second at deceleration 0.2 takes 5 down to 4.8.
    control.PreUpdate(1.0f);
    Step(control, 1.0f);
    EXPECT_FLOAT_EQ(4.8f, control.speed);
}

TEST_F(VesselControlTest, PassiveControlMeasuresAndNeverMoves) {
    Core::SceneObject* object = AddObject("player", {0.0, 0.0, 0.0}, 0.3f);
    AIAgentVessel* vessel = AddVessel(object, VesselConfigurationId::Player);
    VesselControl& control = *vessel->GetControl();
    // The Player configuration makes the control passive.
    ASSERT_TRUE(control.controlIsPassive);
    object->SetPos({3.0, 0.0, 4.0});
    control.PreUpdate(0.5f);
    // The object moved from the origin to (3, 0, 4), 5 m in 0.5 s, which gives 10. The targets
    // mirror the measurement, so nothing is steered.
    EXPECT_FLOAT_EQ(10.0f, control.speed);
    EXPECT_FLOAT_EQ(10.0f, control.targetSpeed);
    EXPECT_FLOAT_EQ(control.yaw, control.targetYaw);
    // The heading is the object's facing (-sin yaw, 0, cos yaw) of its own yaw.
    EXPECT_NEAR(-std::sin(0.3f), control.direction.x, 1e-6f);
    EXPECT_NEAR(std::cos(0.3f), control.direction.z, 1e-6f);
    control.ApplyAction(HelmAction{1.0f, 15.0f, 0.0f});
    control.PostUpdate(0.5f);
    // Neither the helm action nor PostUpdate moved or rotated the object.
    EXPECT_EQ((OrloMathLib::Vec3d{3.0, 0.0, 4.0}), object->GetRealPos());
    EXPECT_FLOAT_EQ(0.3f, object->GetRotYPR().x);
}

TEST_F(VesselControlTest, ShipDrivenByDynamicsSteersAndResetsItsTarget) {
    CoreHarbor::Ship* ship = AddShipWithActor("ship", true, true);
    Core::SceneObject* target = AddObject("target");
    ship->SetTarget(target);
    Dynamics::Component* motion = ComponentOf(ship, Dynamics::DynamicsComponentType::Motion);
    Dynamics::Component* damage = ComponentOf(ship, Dynamics::DynamicsComponentType::Damage);
    motion->GetParameters().Set("SpeedOverGround", 4.0f);
    // Cleared so that the count below holds only messages from reading this ship's damage.
    Dynamics::ObjectManager::Singleton().GetLogger().Clear();

    AIAgentVessel* vessel = AddVessel(ship);
    VesselControl& control = *vessel->GetControl();
    // With a target set, the control steers the target, whereas the ship without a target in the
    // damage test was steered itself.
    EXPECT_EQ(target, control.steeredObject);
    // No "Damage" anywhere: 0, and one line in the dynamics log however often it is read.
    control.PreUpdate(0.1f);
    EXPECT_FLOAT_EQ(0.0f, control.damage);
    ASSERT_EQ(1u, Dynamics::ObjectManager::Singleton().GetLogger().GetMessages().size());
    EXPECT_EQ(
        "ERROR: Component: GetParameter failed for parameter named 'Damage'. The Parameter does not exist",
        Dynamics::ObjectManager::Singleton().GetLogger().GetMessages()[0]);
    // The instance design's value is read when the live parameters lack it.
    damage->GetInstanceDesign().SetParameterValue("Damage", 0.2f);
    control.PreUpdate(0.1f);
    // 0.2 from the instance design scales to 20.
    EXPECT_FLOAT_EQ(20.0f, control.damage);

    // The target runs 100 m ahead of the ship: it is put back and the ship's speed is taken.
    target->SetPos({100.0, 0.0, 0.0});
    control.PreUpdate(0.1f);
    // The target, 100 m off, is moved back onto the ship, and the speed comes from the motion
    // component's SpeedOverGround of 4.
    EXPECT_EQ(ship->GetRealPos(), target->GetRealPos());
    EXPECT_FLOAT_EQ(4.0f, control.speed);
    EXPECT_NEAR(0.0f, control.position.x, 1e-6f);
    // Within the reset distance nothing is reset.
    target->SetPos({20.0, 0.0, 0.0});
    control.PreUpdate(0.1f);
    // At 20 m the position follows the target, so the reset distance lies between 20 and 100 m.
    EXPECT_FLOAT_EQ(20.0f, control.position.x);
    // Still the single line from the first failed read, despite the repeated reads since.
    EXPECT_EQ(1u, Dynamics::ObjectManager::Singleton().GetLogger().GetMessages().size());
}

TEST_F(VesselControlTest, ShipFollowsTheTargetItsControlSteers) {
    CoreHarbor::Ship* ship =
        AddShip("ship", {0.0, 0.0, 0.0}, VesselTest::ObjectYawForVesselYaw(0.0f), 30.0f, 6.0f);
    Core::SceneObject* target = AddObject("target", {0.0, 0.0, 0.0}, VesselTest::ObjectYawForVesselYaw(0.0f));
    ship->SetTarget(target);
    // Without full updates nothing overrides the action given here.
    AddConfiguration(9, "Moved")->SetBool(VesselKey::DoUpdate, false);
    AIAgentVessel* vessel = AddVessel(ship, 9);
    vessel->GetControl()->ApplyAction(HelmAction{0.5f, 5.0f, 0.0f});
    for (int frame = 0; frame < 200; ++frame) {
        // 200 engine ticks of 0.1 s make 20 simulated seconds, during which the control moves the
        // target and the ship follows it.
        Core::CoreEngine::Instance().Tick(0.1f);
    }
    EXPECT_GT(vessel->GetControl()->speed, 4.0f);
    EXPECT_GT(ship->GetRealPos().x, 20.0);
    // The ship ends within 1 cm of its target and with the target's yaw, while the control's own
    // yaw reached the commanded 0.5.
    EXPECT_LT(VesselGeometry::HorizontalDistance(ship->GetRawPos(), target->GetRawPos()), 0.01f);
    EXPECT_NEAR(target->GetRotYPR().x, ship->GetRotYPR().x, 1e-5f);
    EXPECT_NEAR(0.5f, vessel->GetControl()->yaw, 1e-3f);
}

TEST_F(VesselControlTest, ShipWithoutDynamicsSkipsTheFrameAfterAReset) {
    CoreHarbor::Ship* ship = AddShip("ship", {0.0, 0.0, 0.0}, 0.0f, 30.0f, 6.0f);
    Core::SceneObject* target = AddObject("target", {10.0, 0.0, 0.0});
    ship->SetTarget(target);
    AIAgentVessel* vessel = AddVessel(ship);
    VesselControl& control = *vessel->GetControl();
    // The first measurement comes from the target at x = 10, not from the ship at the origin.
    EXPECT_FLOAT_EQ(10.0f, control.position.x);
    target->SetPos({200.0, 0.0, 0.0});
    control.PreUpdate(0.1f);
    // After the 190 m jump the target is put back onto the ship and that frame's measurement is
    // skipped, leaving the old position.
    EXPECT_EQ(ship->GetRealPos(), target->GetRealPos());
    EXPECT_FLOAT_EQ(10.0f, control.position.x);  // measuring skipped for this frame
}

struct FacingCase {
    const char* name;
    Vec3 point;
    float expectedTurnSign;  // +1 towards port (yaw increases), -1 towards starboard
};

TEST_F(VesselControlTest, VesselToldToFaceAPointTurnsTowardsItTheShorterWay) {
    // Points 2 km off lie on each beam, nearly astern on each side, and ahead to starboard. The
    // nearly astern ones check the choice of side when both ways round differ little.
    const FacingCase cases[] = {
        {"port beam", Vec3{0.0f, 0.0f, 2000.0f}, 1.0f},
        {"starboard beam", Vec3{0.0f, 0.0f, -2000.0f}, -1.0f},
        {"astern a little to port", Vec3{-2000.0f, 0.0f, 200.0f}, 1.0f},
        {"astern a little to starboard", Vec3{-2000.0f, 0.0f, -200.0f}, -1.0f},
        {"ahead to starboard", Vec3{2000.0f, 0.0f, -1000.0f}, -1.0f},
    };
    int index = 0;
    for (const FacingCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Built by appending: GCC 12 at -O3 misreads `"v" + std::to_string(n)` as an overlapping copy.
        std::string name = "v";
        name += std::to_string(index++);
        AIAgentVessel* vessel = AddVesselAt(name, 0.0f, 0.0f, 0.0f);
        VesselControl& control = *vessel->GetControl();
        float turned = 0.0f;
        float bearing = 0.0f;
        for (int frame = 0; frame < 1200; ++frame) {
            // The bearing to the point is recomputed from the current position every 0.1 s frame.
            const Vec3 towards = Vec3{c.point.x - control.position.x, 0.0f, c.point.z - control.position.z};
            bearing = VesselGeometry::SignedAngle(control.direction, control.side, towards.Normalized());
            control.ApplyAction(HelmAction{bearing, 3.0f, 0.0f});
            Step(control, 0.1f);
            // turnRate is per second, so multiplying by the 0.1 s frame sums to the angle turned.
            turned += control.turnRate * 0.1f;
            if (std::fabs(bearing) > 2.0f * kDegree) {
                // Until it faces the point, it only ever turns one way.
                EXPECT_GE(c.expectedTurnSign * control.turnRate, 0.0f) << "frame " << frame;
            }
        }
        EXPECT_LT(std::fabs(bearing), 2.0f * kDegree);
        // Less than half a turn in total shows the vessel never went round the long way.
        EXPECT_LT(std::fabs(turned), kPi);
    }
}

TEST_F(VesselControlTest, BlockedVesselHoldsPositionButStillTurns) {
    VesselTest::ScriptedEncounterTable* table = InstallEncounterTable();
    AIAgentVessel* mover = AddVesselAt("mover", 0.0f, 0.0f, 0.0f);
    // Hulls 30 m long: the other's stern lies 0.5 m ahead of the mover's bow.
    AIAgentVessel* blocker = AddVesselAt("blocker", 30.5f, 0.0f, 0.0f);
    table->Pair(mover, blocker);
    VesselControl& control = *mover->GetControl();
    control.speed = 5.0f;
    control.ApplyAction(HelmAction{1.0f, 5.0f, 0.0f});
    Step(control, 1.0f);
    // The 0.5 m gap allows no forward motion: the vessel holds its position yet still turns to
    // port towards the helm's yaw of 1.
    EXPECT_FLOAT_EQ(0.0f, control.position.x);
    EXPECT_GT(control.yaw, 0.0f);
    // The blocker is not a player vessel, so no contact is marked.
    EXPECT_FALSE(mover->HasTouchedPlayer());
    // Turned away far enough, it gets going again.
    control.ApplyAction(HelmAction{kPi / 2.0f, 5.0f, 0.0f});
    for (int frame = 0; frame < 60; ++frame) {
        Step(control, 1.0f);
    }
    // Sixty seconds heading towards yaw pi/2, along +z, carry it well clear.
    EXPECT_GT(control.position.z, 50.0f);
}

TEST_F(VesselControlTest, OverlappingHullsMayDrawApartButNotCloseIn) {
    VesselTest::ScriptedEncounterTable* table = InstallEncounterTable();
    // Two pairs whose 30 m hulls overlap by 2 m: the first mover's bow sits in the other's stern
    // and it heads on into it; the second mover heads away from the hull at its stern.
    AIAgentVessel* closing = AddVesselAt("closing", 0.0f, 0.0f, 0.0f);
    table->Pair(closing, AddVesselAt("ahead", 28.0f, 0.0f, 0.0f));
    AIAgentVessel* leaving = AddVesselAt("leaving", 0.0f, 200.0f, kPi);
    table->Pair(leaving, AddVesselAt("astern", 28.0f, 200.0f, kPi));
    for (AIAgentVessel* mover : {closing, leaving}) {
        mover->GetControl()->speed = 2.0f;
        mover->GetControl()->ApplyAction(HelmAction{0.0f, 2.0f, 0.0f});
        Step(*mover->GetControl(), 1.0f);
    }
    // Motion further into the overlapping hull is refused.
    EXPECT_FLOAT_EQ(0.0f, closing->GetControl()->position.x);
    // Heading pi runs along -x, away from the hull at its stern, and one second at 2 m/s carries
    // it to about -2.
    EXPECT_NEAR(-2.0f, leaving->GetControl()->position.x, 0.05f);
}

TEST_F(VesselControlTest, OverlapWithOnlyAPlayerVesselMovesAndMarksTheContact) {
    VesselTest::ScriptedEncounterTable* table = InstallEncounterTable();
    AIAgentVessel* mover = AddVesselAt("mover", 0.0f, 0.0f, 0.0f);
    AIAgentVessel* player = AddVesselAt("player", 30.5f, 0.0f, 0.0f, VesselConfigurationId::Player);
    table->Pair(mover, player);
    VesselControl& control = *mover->GetControl();
    control.speed = 5.0f;
    control.ApplyAction(HelmAction{0.0f, 5.0f, 0.0f});
    Step(control, 1.0f);
    // An overlap with only a player vessel does not block, and the mover covers about 5 m in the
    // second.
    EXPECT_NEAR(5.0f, control.position.x, 0.2f);
    EXPECT_TRUE(mover->HasTouchedPlayer());
}

TEST_F(VesselControlTest, ScriptedRunStaysWithinTheModelsLimits) {
    AIAgentVessel* vessel = AddVesselAt("v", 0.0f, 0.0f, 0.0f);
    VesselControl& control = *vessel->GetControl();
    const PhysicsModel& model = *vessel->GetTypeRecord()->GetPhysicsModel();
    control.targetSpeed = 12.0f;
    control.targetYaw = 2.0f;
    const float dt = 0.05f;
    float previousSpeed = 0.0f;
    Vec3 previousPosition = control.position;
    // 60 s at 0.05 s per frame makes 1200 frames. Every frame is checked against the model's
    // speed, acceleration, turn-rate and travel limits, with small tolerances for rounding.
    for (int frame = 0; frame < static_cast<int>(60.0f / dt); ++frame) {
        Step(control, dt);
        SCOPED_TRACE(frame);
        ASSERT_LE(control.speed, model.GetMaxSpeed());
        ASSERT_LE(control.speed - previousSpeed, model.GetMaxAcceleration() * dt + 1e-5f);
        ASSERT_LE(std::fabs(control.turnRate), model.GetTurnRate(control.speed) + 1e-5f);
        // The object moves along its heading by no more than the speed allows.
        ASSERT_LE(VesselGeometry::HorizontalDistance(previousPosition, control.position),
                  model.GetMaxSpeed() * dt + 1e-4f);
        previousSpeed = control.speed;
        previousPosition = control.position;
    }
    // At 0.25 per second, speed 12 is reached within 48 s, leaving time to settle before the run
    // ends.
    EXPECT_NEAR(12.0f, control.speed, 1e-3f);
    EXPECT_NEAR(2.0f, control.yaw, 0.01f);
    EXPECT_GT(VesselGeometry::HorizontalDistance(Vec3{}, control.position), 100.0f);
}

}  // namespace
