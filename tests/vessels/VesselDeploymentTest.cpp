/*
 * Tests that the vessel main deploys vessels into a deploy area once the player is inside it. The
 * fixture loads a generated channel mesh into the main, and RunCycle runs enough updates for a new
 * scheduling cycle. Vessels in RAD path-follow mode are registered with every area. They are then
 * placed at one of its points and given a further point as their global goal, skipping points that
 * lie close to another vessel.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Core/NavMesh.h"
#include "CustomEnums/PathFollowMode.h"
#include "aimain/DeployArea.h"
#include "aimain/vessels/AIAgentVessel.h"
#include "aimain/vessels/VesselPathFollower.h"
#include "vessels/ChannelMesh.h"
#include "vessels/VesselTestWorld.h"

namespace {

using OrloMathLib::Vec3;

/// The vessel main with a real channel mesh, a player vessel and a deployable vessel.
class VesselDeploymentTest : public VesselTest::VesselWorld {
protected:
    void SetUp() override {
        VesselWorld::SetUp();
        mesh = Core::NavMesh::LoadObjText(VesselTest::ChannelObj(std::vector<float>(22, 300.0f), 100.0f, 5),
                                          "channel.obj");
        // A fatal failure in SetUp skips the test body, so a null mesh never reaches the main.
        ASSERT_TRUE(mesh);
        main->SetNavMesh(mesh.get());
    }
    void TearDown() override {
        main.reset();  // the agents go before the mesh
        VesselWorld::TearDown();
    }

    /// Runs frames until the main has started a new scheduling cycle.
    void RunCycle() {
        // With n agents this runs n + 1 updates of 0.02 s. The bound is read again each frame, so
        // agents added during the loop extend it.
        for (unsigned frame = 0; frame <= main->GetAgentsCount(); ++frame) {
            main->Update(0.02f);
        }
    }

    std::unique_ptr<Core::NavMesh> mesh;
};

TEST_F(VesselDeploymentTest, ThePlayerEnteringAnAreaDeploysItsVessels) {
    AIAgentVessel* boat = AddVesselAt("boat", 1500.0f, 150.0f, 0.0f);
    VesselPathFollower* path = boat->GetVesselPathFollower();
    ASSERT_NE(path, nullptr);
    path->SetMode(static_cast<int>(CustomEnums::PathFollowMode::UseRAD));
    DeployArea* area = main->GetOrCreateArea("West", {600.0f, 0.0f, 150.0f}, 300.0f);
    area->AddPoint(0, {100.0f, 0.0f, 150.0f}, 0.3f);
    area->AddPoint(2, {1900.0f, 0.0f, 150.0f}, 0.0f);
    RADMain::AddAgentToAllAreas(boat);
    // The deploy size is length x width x (draught + height) = 30 x 6 x 4.9.
    EXPECT_EQ(boat->GetRADSize(), 30.0f * 6.0f * (1.1f + 3.8f));

    RunCycle();  // no player yet: the focus is the origin, outside the area
    EXPECT_EQ(boat->GetDeployArea(), nullptr);

    // At x = 400 the player lies 200 m from the area's centre at 600, inside its 300 m radius.
    AIAgentVessel* player = AddVesselAt("player", 400.0f, 150.0f, 0.0f, VesselConfigurationId::Player);
    ASSERT_NE(player, nullptr);
    RunCycle();
    EXPECT_EQ(boat->GetDeployArea(), area);
    // The boat is placed at point 0, at x = 100 with that point's yaw of 0.3. It is given the
    // point at 1900 as its only global goal and set to path finding.
    EXPECT_FLOAT_EQ(boat->GetControl()->position.x, 100.0f);
    EXPECT_FLOAT_EQ(static_cast<float>(boat->Get3DObject()->GetRealPos().x), 100.0f);
    EXPECT_NEAR(boat->Get3DObject()->GetRotYPR().x, 0.3f, 1e-5f);
    ASSERT_EQ(path->GetGlobalGoals().size(), 1u);
    EXPECT_FLOAT_EQ(path->GetGlobalGoals()[0].x, 1900.0f);
    EXPECT_EQ(path->GetState(), PathFollower::kPathFind);
}

TEST_F(VesselDeploymentTest, APointNearAVesselIsNotHandedOut) {
    AIAgentVessel* boat = AddVesselAt("boat", 1500.0f, 150.0f, 0.0f);
    boat->GetVesselPathFollower()->SetMode(static_cast<int>(CustomEnums::PathFollowMode::UseRAD));
    AddVesselAt("player", 300.0f, 150.0f, 0.0f, VesselConfigurationId::Player);
    DeployArea* area = main->GetOrCreateArea("West", {300.0f, 0.0f, 150.0f}, 400.0f);
    area->AddPoint(0, {350.0f, 0.0f, 150.0f}, 0.0f);  // 50 m from the player: taken
    area->AddPoint(0, {100.0f, 0.0f, 150.0f}, 0.0f);  // 200 m away: free
    RADMain::AddAgentToAllAreas(boat);
    RunCycle();
    // The point 50 m from the player is passed over, so the boat lands on the one 200 m away, and
    // the nearness limit lies somewhere between.
    EXPECT_FLOAT_EQ(boat->GetControl()->position.x, 100.0f);
}

}  // namespace
