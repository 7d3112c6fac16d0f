/*
 * Tests AIAgentVessel inside the VesselWorld fixture. Each test adds scene objects or ships and
 * wraps them in agents of the fixture's vessel main, optionally with a custom configuration. The
 * tests check which parts each configuration builds and how a player vessel is observed rather
 * than steered. They also cover level of detail from priority areas, autopilot warnings, the
 * player-contact hold, the debug text, nav-mesh keeping, and export and import. Frames are driven
 * by calling main->Update or the vessel's own stages, with PreUpdate refreshing what a moved
 * vessel reports before another vessel reads it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Core/CoreEngine.h"
#include "Core/ErrorLog.h"
#include "Core/NavMesh.h"
#include "Core/StaticMeshEntity.h"
#include "CoreHarbor/Ship.h"
#include "aimain/vessels/AgentConfiguration.h"
#include "aimain/vessels/VesselPathFollower.h"
#include "aimain/vessels/helm/IvPSolver.h"
#include "support/FixedPiecesBehavior.h"
#include "vessels/VesselTestWorld.h"

namespace {

using OrloMathLib::Vec3;
using VesselTest::VesselWorld;

class AIAgentVesselTest : public VesselWorld {
protected:
    /// A configuration derived from "Normal" with one bool key changed.
    int ConfigurationWith(int id, int key, bool value) {
        // Returns the id so the call can be passed straight to AddVessel. Each test picks ids of
        // its own (5, 6) so they do not clash with the built-in ones.
        AddConfiguration(id, "Custom")->SetBool(key, value);
        return id;
    }
};

TEST_F(AIAgentVesselTest, PlayerObservesItsObjectWithoutDeciding) {
    // Away from the origin: the first speed is measured from where the object stood when it was added.
    Core::SceneObject* object = AddObject("player", {-700.0, 0.0, -3000.0}, 0.0f);
    // With the Player configuration the vessel keeps a type record and a control, but gets no
    // helm, command handler or path follower. The normal vessel added below does get a helm, so
    // the difference comes from the configuration alone.
    AIAgentVessel* player = AddVessel(object, VesselConfigurationId::Player);
    ASSERT_NE(nullptr, player->GetTypeRecord());
    ASSERT_NE(nullptr, player->GetControl());
    EXPECT_FLOAT_EQ(0.0f, player->GetControl()->speed);
    EXPECT_EQ(nullptr, player->GetHelm());
    EXPECT_NE(nullptr, AddVessel(AddObject("normal"))->GetHelm());
    EXPECT_EQ(nullptr, player->GetCommandHandler());
    EXPECT_FALSE(player->HasPathFollower());
    EXPECT_TRUE(player->IsPlayerDriven());
    // Each 0.5 s frame moves the object 2 m in x, so the control measures 2 / 0.5 = 4 m/s every
    // frame. Update returns false because a player vessel makes no decisions.
    for (int frame = 1; frame <= 3; ++frame) {
        object->SetPos({-700.0 + 2.0 * frame, 0.0, -3000.0});
        main->Update(0.5f);
        EXPECT_FALSE(player->Update(0.5f));
        EXPECT_FLOAT_EQ(4.0f, player->GetControl()->speed);
    }
    // After three frames x is -700 + 3 × 2 = -694 and nothing else has changed: the vessel never
    // moves the player's object.
    EXPECT_EQ((OrloMathLib::Vec3d{-694.0, 0.0, -3000.0}), object->GetRealPos());
}

TEST_F(AIAgentVesselTest, ShipsAreSteeredThroughTheirTargetAndMeasuredFromTheirBox) {
    CoreHarbor::Ship* ship = AddShip("ship", {0.0, 0.0, 0.0}, 0.0f, 40.0f, 10.0f);
    Core::SceneObject* target = AddObject("target");
    ship->SetTarget(target);
    AIAgentVessel* vessel = AddVessel(ship);
    EXPECT_EQ(ship, vessel->GetShip());
    // A ship with a target is steered through that target, so the control's steered object is the
    // target, not the ship. The type record's size comes from the hull box AddShip builds.
    EXPECT_EQ(target, vessel->GetControl()->steeredObject);
    EXPECT_FLOAT_EQ(40.0f, vessel->GetTypeRecord()->GetLength());
    EXPECT_FLOAT_EQ(10.0f, vessel->GetTypeRecord()->GetWidth());
    EXPECT_FLOAT_EQ(2.0f, vessel->GetTypeRecord()->GetDraught());
    EXPECT_FLOAT_EQ(8.0f, vessel->GetTypeRecord()->GetHeight());
    EXPECT_FLOAT_EQ(40.0f * 10.0f * 10.0f, vessel->GetRADSize());

    // A player-driven ship is observed itself, target or not.
    CoreHarbor::Ship* playerShip = AddShip("player ship");
    playerShip->SetTarget(AddObject("player target"));
    // Under the Player configuration the ship itself is the steered object, even though it has a
    // target.
    EXPECT_EQ(playerShip, AddVessel(playerShip, VesselConfigurationId::Player)->GetControl()->steeredObject);
}

TEST_F(AIAgentVesselTest, PartsFollowTheConfiguration) {
    // With HasType off there is no type record, so the RAD size falls to 0 while the control still
    // exists.
    AIAgentVessel* untyped = AddVessel(AddObject("untyped"), ConfigurationWith(5, VesselKey::HasType, false));
    EXPECT_EQ(nullptr, untyped->GetTypeRecord());
    ASSERT_NE(nullptr, untyped->GetControl());
    EXPECT_FLOAT_EQ(0.0f, untyped->GetRADSize());
    main->Update(0.1f);  // no type record: measured, never moved

    AIAgentVessel* uncontrolled =
        AddVessel(AddObject("uncontrolled"), ConfigurationWith(6, VesselKey::HasControl, false));
    // With HasControl off every stage must still be callable. Update returns false and the level
    // of detail stays at full.
    EXPECT_EQ(nullptr, uncontrolled->GetControl());
    EXPECT_FALSE(uncontrolled->Update(0.1f));
    uncontrolled->PreUpdate(0.1f);
    uncontrolled->PostUpdate(0.1f);
    uncontrolled->UpdateLOD();
    EXPECT_EQ(AIAgentVessel::kFullDetail, uncontrolled->GetLODLevel());
}

TEST_F(AIAgentVesselTest, InitWithoutANavigationMeshIsReported) {
    // Built directly rather than through the main, so Init finds no navigation mesh. It logs
    // exactly one line and counts one debug assertion, yet still builds the control.
    AIAgentVessel lonely(AddObject("lonely"));
    lonely.Init();
    ASSERT_EQ(1u, LogLines().size());
    EXPECT_EQ("AIAgentVessel::Init().(navMesh) && 0", LogLines()[0]);
    EXPECT_EQ(1, Core::DebugAssert::Count());
    EXPECT_NE(nullptr, lonely.GetControl());
}

TEST_F(AIAgentVesselTest, LevelOfDetailFollowsThePriorityAreas) {
    // With DoLODCheck on, a new vessel starts at full detail and only changes once UpdateLOD runs.
    const int lodConfiguration = ConfigurationWith(5, VesselKey::DoLODCheck, true);
    AIAgentVessel* vessel = AddVesselAt("v", 0.0f, 0.0f, 0.0f, lodConfiguration);
    EXPECT_EQ(AIAgentVessel::kFullDetail, vessel->GetLODLevel());
    ASSERT_NE(nullptr, vessel->GetHelm());
    // The helm takes ownership through the unique_ptr. The raw pointer stays usable while the
    // vessel's helm lives, so the test can read its enabled state. At level 0 only behaviour 0,
    // the goal, stays enabled.
    auto* extra = new FixedPiecesBehavior(vessel, [](Behavior&) {});
    vessel->GetHelm()->AddBehaviour(std::unique_ptr<Behavior>(extra));
    vessel->UpdateLOD();
    EXPECT_EQ(0, vessel->GetLODLevel());  // no area: only the goal behaviour
    EXPECT_TRUE(vessel->GetHelm()->GetBehaviour(0)->IsEnabled());
    EXPECT_FALSE(extra->IsEnabled());

    // A plain object 100 m away: within 90 + the vessel's radius (15.3), but too low a priority first.
    Core::SceneObject* buoy = AddObject("buoy", {100.0, 0.0, 0.0});
    // The same buoy and radius give level 0 at priority 20 but full detail at priority 50, so the
    // priority needed lies above 20 and at most 50.
    main->AddPriorityArea(buoy, 90.0f, 20);
    vessel->UpdateLOD();
    EXPECT_EQ(0, vessel->GetLODLevel());
    main->AddPriorityArea(buoy, 90.0f, 50);
    vessel->UpdateLOD();
    EXPECT_EQ(AIAgentVessel::kFullDetail, vessel->GetLODLevel());
    EXPECT_TRUE(extra->IsEnabled());
    // Removing the area first is needed: the old 90 m, priority-50 area would still reach the buoy
    // at 102 m (below 90 + 15.3 = 105.3) and keep full detail.
    main->RemovePriorityAreaOfObject(buoy);
    main->AddPriorityArea(buoy, 80.0f, 33);
    // The distance is √(100² + 20²) ≈ 102, against a reach of 80 + 15.3 = 95.3.
    buoy->SetPos({100.0, 0.0, 20.0});  // 102 m: beyond 80 + 15.3
    vessel->UpdateLOD();
    EXPECT_EQ(0, vessel->GetLODLevel());

    // A mesh entity's box grown by the two radii (30 + 15.3), tested against the hull box: the
    // quay's edge lies 35 m from the bow (15 m ahead of the centre), then 50 m.
    const Core::BoundingBox quayBox{{-5.0f, -1.0f, -50.0f}, {5.0f, 1.0f, 50.0f}};
    // The quay box spans x ±5 around its position. At x = 55 its edge is at 50, 35 m beyond the
    // bow at 15, which is inside 30 + 15.3 = 45.3 and gives full detail. At x = 70 the edge is at
    // 65, a 50 m gap, which is outside and gives level 0.
    auto* quay = Core::CoreEngine::Instance().Create<Core::StaticMeshEntity>(
        "quay", quayBox, OrloMathLib::Vec3d{55.0, 0.0, 0.0});
    main->RemovePriorityAreaOfObject(buoy);
    main->AddPriorityArea(quay, 30.0f, 100);
    vessel->UpdateLOD();
    EXPECT_EQ(AIAgentVessel::kFullDetail, vessel->GetLODLevel());
    quay->SetPos({70.0, 0.0, 0.0});
    vessel->UpdateLOD();
    EXPECT_EQ(0, vessel->GetLODLevel());
}

TEST_F(AIAgentVesselTest, AutopilotWarnsWhileAnEncounterPartnerIsClose) {
    // The scripted table makes the two vessels encounter partners, which is what lets
    // CheckAutopilot consider the other vessel.
    VesselTest::ScriptedEncounterTable* table = InstallEncounterTable();
    AIAgentVessel* own = AddVesselAt("own", 0.0f, 0.0f, 0.0f);
    AIAgentVessel* other = AddVesselAt("other", 300.0f, 0.0f, 0.0f);
    table->Pair(own, other);
    const int warning = static_cast<int>(CustomEnums::AIEventType::Autopilot_OtherVesselCollision);
    struct {
        float otherX;
        int expected;
    } cases[] = {
        {300.0f, AIAgentVessel::kNoEvent},  // hulls 270 m apart: no danger
        {91.0f, AIAgentVessel::kNoEvent},   // 61 m: just beyond twice the length
        {89.0f, warning},                   // 59 m
        {35.0f, warning},                   // 5 m
    };
    // Both hulls are 30 m long and reach 15 m from their centres, so the gap is otherX - 30. The
    // warning starts below 60 m, twice the length. PreUpdate makes the moved vessel report its new
    // position before own checks.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.otherX);
        static_cast<Core::SceneObject*>(other->Get3DObject())->SetPos({c.otherX, 0.0, 0.0});
        other->PreUpdate(0.1f);
        EXPECT_EQ(c.expected, own->CheckAutopilot());
    }
}

TEST_F(AIAgentVesselTest, PlayerContactHoldsTheVesselUntilThePlayerIsClear) {
    AIAgentVessel* vessel = AddVesselAt("v", 0.0f, 0.0f, 0.0f);
    AIAgentVessel* player = AddVesselAt("p", 60.0f, 0.0f, 0.0f, VesselConfigurationId::Player);
    EXPECT_TRUE(vessel->PassesPlayerContactTest());
    // Touching the player starts a hold, and the contact test then fails until the gap exceeds the
    // sail distance of 50.
    vessel->OnPlayerTouched();
    EXPECT_FALSE(vessel->PassesPlayerContactTest());  // corners 30 m apart, sail distance 50
    EXPECT_TRUE(vessel->HasTouchedPlayer());
    // At x = 85 the corners are 85 - 30 = 55 m apart, beyond 50. Passing the test also clears the
    // touched flag.
    static_cast<Core::SceneObject*>(player->Get3DObject())->SetPos({85.0, 0.0, 0.0});
    player->PreUpdate(0.1f);
    EXPECT_TRUE(vessel->PassesPlayerContactTest());
    EXPECT_FALSE(vessel->HasTouchedPlayer());
}

TEST_F(AIAgentVesselTest, DebugDescriptionText) {
    // AddVesselAt takes x, z and yaw, which is why the location reads 12.0, 0.0, -3.0. Without
    // DoLODCheck the last line reads Scheduled Full Update.
    AIAgentVessel* vessel = AddVesselAt("v", 12.0f, -3.0f, 0.5f);
    EXPECT_EQ(
        "Agent Configuration 0:Normal"
        "\nVesselType:"
        "\n Size: l30.0 x w6.0 x d1.1 x h3.8"
        "\n VesselClass:Power Driven"
        "\nPhysicsModel:"
        "\n MaxSp 15.0, PrefSp 12.0, MaxAcc 0.25, MaxDec 0.20"
        "\n PeakSp 1.0, RotNoSp 0.00, RotPeak 0.40, RotMaxSp 0.30"
        "\n Radius 100.0, MaxRot 0.0"
        "\nCommandHandler:\n Current Command:Stop"
        "\nIvP: Action (yaw 0.0, sp 0.0, sc -340282346638528859811704183484516925440.00)"
        "\n Number of behaviors: 2 (0 pieces)"
        "\n  - class GoalBehavior(cov 0.0, 0 pieces, priority 1.0, enabled)"
        "\n  - class EnvironmentAvoidanceBehavior(cov 0.0, 0 pieces, priority 1.5, enabled)"
        "\n     0 dynamic obstacles, 0 lines in total,"
        "\n     closest shore dist -2.0, closest vessel dist -2.0"
        "\n     width factor 1.00, straight ahead 340282346638528859811704183484516925440.00"
        "\nPathFollower:"
        "\n State:Start"
        "\n Mode:Wait: When finished, just wait"
        "\n Path width: 340282346638528859811704183484516925440.000"
        "\n Global goal: 1 of 0"
        "\nVesselControl:"
        "\n Location: 12.0, 0.0, -3.0"
        "\n Yaw: 0.50 TargetYaw: 0.00"
        "\n Speed: 0.00 TargetSpeed: 0.00"
        "\n Damage: 0.00 DamageFactor: 0.00"
        "\n Using object itself"
        "\n"  // no encounters
        "\nCurrent LOD: Scheduled Full Update",
        vessel->GetDebugDescription());
    AddConfiguration(21, "Detailed")->SetBool(VesselKey::DoLODCheck, true);
    // The second vessel has DoLODCheck on and is paired with a distant vessel. Its text gains an
    // "In encounter" line before the LOD line, and after UpdateLOD with no priority area it
    // reports Only Goal Behavior.
    AIAgentVessel* detailed = AddVesselAt("d", 12.0f, -3.0f, 0.5f, 21);
    InstallEncounterTable()->Pair(detailed, AddVesselAt("w", 500.0f, 0.0f, 0.0f));
    detailed->UpdateLOD();  // no priority area: only the goal behaviour
    const std::string text = detailed->GetDebugDescription();
    EXPECT_NE(std::string::npos,
              text.find("\n Using object itself\nIn encounter\n\nCurrent LOD: Only Goal Behavior"));
}

TEST_F(AIAgentVesselTest, ShipOffTheMeshIsPutBackOntoIt) {
    // The mesh is one square face spanning 0 to 100 in both x and z.
    const std::unique_ptr<Core::NavMesh> mesh =
        Core::NavMesh::LoadObjText("v 0 0 0\nv 100 0 0\nv 100 0 100\nv 0 0 100\nf 1 2 3 4\n", "square");
    ASSERT_NE(nullptr, mesh);
    main->SetNavMesh(mesh.get());
    CoreHarbor::Ship* inside = AddShip("inside", {50.0, 0.0, 50.0});
    CoreHarbor::Ship* outside = AddShip("outside", {150.0, 0.0, 50.0});
    AIAgentVessel* insideVessel = AddVessel(inside);
    AIAgentVessel* outsideVessel = AddVessel(outside);
    insideVessel->KeepOnNavMesh();
    EXPECT_EQ((OrloMathLib::Vec3d{50.0, 0.0, 50.0}), inside->GetRealPos());
    // The ship at x = 150 is moved to just inside the x = 100 edge with z unchanged, and the
    // control's position follows it.
    outsideVessel->KeepOnNavMesh();
    EXPECT_LE(outside->GetRealPos().x, 100.0);
    EXPECT_GT(outside->GetRealPos().x, 99.0);
    EXPECT_NEAR(50.0, outside->GetRealPos().z, 1e-3);
    EXPECT_FLOAT_EQ(static_cast<float>(outside->GetRealPos().x), outsideVessel->GetControl()->position.x);

    CoreHarbor::Ship* unchecked = AddShip("unchecked", {150.0, 0.0, 50.0});
    AIAgentVessel* uncheckedVessel =
        AddVessel(unchecked, ConfigurationWith(5, VesselKey::DoInNavMeshCheck, false));
    // With DoInNavMeshCheck off the ship stays off the mesh.
    uncheckedVessel->KeepOnNavMesh();
    EXPECT_EQ((OrloMathLib::Vec3d{150.0, 0.0, 50.0}), unchecked->GetRealPos());
    main.reset();  // the agents go before the mesh
}

TEST_F(AIAgentVesselTest, StoredStateCarriesTheSpeedsAndThePath) {
    AIAgentVessel* vessel = AddVesselAt("v", 0.0f, 0.0f, 0.0f);
    vessel->GetControl()->speed = 3.5f;
    std::string text;
    // Export returns 0 and writes the current speed, preferred speed, path-follower state and
    // command-handler fields.
    EXPECT_EQ(0, vessel->Export(CustomEnums::SerializerFlag_Standard, text, 0));
    EXPECT_EQ(
        "<AIAgent>\n\t<PreferredSpeed>12</PreferredSpeed>\n\t<CurrentSpeed>3.5</CurrentSpeed>\n"
        "\t<FirstGlobalGoalYaw>0</FirstGlobalGoalYaw>\n"
        "\t<CommandHandler HelperPoint=\"100000 100000 100000\" HelperFloating=\"1\" "
        "HelperBooleanOne=\"false\" "
        "HelperBooleanTwo=\"false\" HelperObjectID=\"-1\" CurrentCommand=\"0\">\n\t</CommandHandler>\n"
        "\t<PathFollower PathState=\"0\" PathFollowMode=\"4\" GlobalGoalIterator=\"0\">\n\t</PathFollower>\n"
        "</AIAgent>\n",
        text);
    // The stored text has no CommandHandler element, and Import still returns 0. It sets the
    // preferred speed on the physics model, the current speed and the path follower's first yaw,
    // mode, goal index and goals.
    std::string stored =
        "<AIAgent>\n\t<PreferredSpeed>9</PreferredSpeed>\n\t<CurrentSpeed>2</CurrentSpeed>\n"
        "\t<FirstGlobalGoalYaw>1.5</FirstGlobalGoalYaw>\n"
        "\t<PathFollower PathState=\"0\" PathFollowMode=\"2\" GlobalGoalIterator=\"1\">\n"
        "\t\t<GlobalGoal>10 0 20</GlobalGoal>\n\t\t<GlobalGoal>30 0 40</GlobalGoal>\n\t</PathFollower>\n"
        "</AIAgent>\n";
    EXPECT_EQ(0, vessel->Import(CustomEnums::SerializerFlag_Standard, stored));
    EXPECT_FLOAT_EQ(9.0f, vessel->GetTypeRecord()->GetPhysicsModel()->GetPreferredSpeed());
    EXPECT_FLOAT_EQ(2.0f, vessel->GetControl()->speed);
    const VesselPathFollower* path = vessel->GetVesselPathFollower();
    ASSERT_NE(path, nullptr);
    EXPECT_FLOAT_EQ(1.5f, path->GetFirstGoalYaw());
    EXPECT_EQ(2, path->GetMode());
    EXPECT_EQ(1u, path->GetGoalIndex());
    EXPECT_EQ(path->GetGlobalGoals(), (std::vector<OrloMathLib::Vec3>{{10, 0, 20}, {30, 0, 40}}));
}

}  // namespace
