#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "Core/CoreEngine.h"
#include "Core/NavMesh.h"
#include "aimain/vessels/AgentConfiguration.h"
#include "aimain/vessels/CommandHandler.h"
#include "aimain/vessels/VesselGeometry.h"
#include "aimain/vessels/VesselPathFollower.h"
#include "vessels/VesselTestWorld.h"

namespace {

using OrloMathLib::Vec3;

/// A whole voyage on the generated winding channel (300 m wide, 6 km long along z), driven by engine
/// frames in simulated time.
class VesselFollowPathTest : public VesselTest::VesselWorld {
protected:
    void SetUp() override {
        VesselWorld::SetUp();
        mesh = Core::NavMesh::LoadObj(SEASIM_SOURCE_DIR "/scenes/meshes/channel.obj");
        ASSERT_NE(nullptr, mesh);
        main->SetNavMesh(mesh.get());
    }
    void TearDown() override {
        main.reset();  // the agents go before the mesh
        VesselWorld::TearDown();
    }

    bool IsOnMesh(const Vec3& point) const {
        return mesh->FindPolygon({point.x, 0.0f, point.z}, 1.0f) != nullptr;
    }

    /// The middle of the water across the channel at that distance along it.
    Vec3 MidChannel(float z) const {
        float first = std::numeric_limits<float>::max();
        float last = std::numeric_limits<float>::lowest();
        for (float x = -3000.0f; x <= 3000.0f; x += 2.0f) {
            if (IsOnMesh({x, 0.0f, z})) {
                first = std::min(first, x);
                last = std::max(last, x);
            } else if (last > first) {
                break;
            }
        }
        return {0.5f * (first + last), 0.0f, z};
    }

    std::unique_ptr<Core::NavMesh> mesh;
};

TEST_F(VesselFollowPathTest, NormalVesselSailsThreeGoalsOnTheMeshWithinItsLimits) {
    const Vec3 start = MidChannel(100.0f);
    const std::vector<Vec3> goals{MidChannel(1200.0f), MidChannel(2400.0f), MidChannel(3600.0f)};
    for (const Vec3& goal : goals) {
        ASSERT_TRUE(IsOnMesh(goal)) << goal.z;
    }
    AIAgentVessel* vessel = AddVesselAt("vessel", start.x, start.z, VesselGeometry::kHalfPi);
    ASSERT_NE(nullptr, vessel->commandHandler);
    CommandHandler* handler = vessel->commandHandler;
    handler->ClearGoals();
    for (const Vec3& goal : goals) {
        handler->AddGoal(goal.x, goal.y, goal.z);
    }
    handler->FollowPath(true);
    const VesselPathFollower* follower = vessel->GetVesselPathFollower();
    const PhysicsModel* model = vessel->typeRecord->GetPhysicsModel();
    Core::I3DObject* object = vessel->Get3DObject();

    constexpr float kDt = 0.1f;
    constexpr int kMaxFrames = 6000;
    std::vector<float> closest(goals.size(), std::numeric_limits<float>::max());
    std::vector<unsigned> goalOrder{follower->GetGoalIndex()};
    int offMeshFrames = 0;
    float fastest = 0.0f;
    float worstTurnExcess = 0.0f;
    int frame = 0;
    for (; frame < kMaxFrames && !follower->IsLastGoalReached(); ++frame) {
        const Vec3 before = object->GetRealPos().ToVec3();
        const float yawBefore = object->GetRotYPR().x;
        Core::CoreEngine::Instance().Tick(kDt);
        const Vec3 after = object->GetRealPos().ToVec3();

        const float speed = VesselGeometry::HorizontalDistance(before, after) / kDt;
        fastest = std::max(fastest, speed);
        const float turnRate = std::fabs(VesselGeometry::WrapAngle(object->GetRotYPR().x - yawBefore)) / kDt;
        worstTurnExcess = std::max(worstTurnExcess, turnRate - model->GetTurnRate(vessel->control->speed));
        offMeshFrames += IsOnMesh(after) ? 0 : 1;
        for (std::size_t i = 0; i < goals.size(); ++i) {
            closest[i] = std::min(closest[i], VesselGeometry::HorizontalDistance(after, goals[i]));
        }
        if (follower->GetGoalIndex() != goalOrder.back()) {
            goalOrder.push_back(follower->GetGoalIndex());
        }
    }

    EXPECT_TRUE(follower->IsLastGoalReached()) << "after " << frame << " frames";
    EXPECT_EQ((std::vector<unsigned>{0, 1, 2}), goalOrder);
    const float reachingDistance = vessel->configuration->GetFloat(VesselKey::GlobalGoalReachingDistance);
    for (std::size_t i = 0; i < goals.size(); ++i) {
        EXPECT_LT(closest[i], reachingDistance) << "goal " << i;
    }
    EXPECT_EQ(0, offMeshFrames);
    EXPECT_LE(fastest, model->GetMaxSpeed() + 1e-3f);
    EXPECT_GT(fastest, 0.5f * model->GetPreferredSpeed());
    EXPECT_LE(worstTurnExcess, 1e-4f);
    EXPECT_EQ(CommandHandler::kFollowPath, handler->GetCurrentCommand());
}

}  // namespace
