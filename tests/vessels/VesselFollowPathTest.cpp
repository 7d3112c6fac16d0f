#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "Core/CoreEngine.h"
#include "Core/NavMesh.h"
#include "Core/Path.h"
#include "OrloMathLib/HorizontalGeometry.h"
#include "aimain/vessels/AgentConfiguration.h"
#include "aimain/vessels/CommandHandler.h"
#include "aimain/vessels/VesselPathFollower.h"
#include "vessels/VesselTestWorld.h"

namespace {

using OrloMathLib::Vec3;

/// What a voyage under engine frames came to.
struct Voyage {
    bool lastGoalReached = false;
    int frames = 0;
    std::vector<unsigned> goalOrder;
    /// Per goal, the closest the vessel came to it.
    std::vector<float> closest;
    int offMeshFrames = 0;
    float sailed = 0.0f;
    float fastest = 0.0f;
    /// How far the turn rate went beyond the physics model's limit at that speed.
    float worstTurnExcess = 0.0f;
};

/// Whole voyages of a "Normal" vessel on a bundled mesh, driven by engine frames in simulated time.
class VesselFollowPathTest : public VesselTest::VesselWorld {
protected:
    static constexpr float kDt = 0.1f;

    void LoadBundled(const std::string& name) {
        mesh = Core::NavMesh::LoadObj(SEASIM_SOURCE_DIR "/scenes/meshes/" + name + ".obj");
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

    /// Sails a new vessel from `start` (vessel yaw `yaw`) through the goals in order, for at most
    /// `maxFrames` frames.
    Voyage Sail(const std::string& name, const Vec3& start, float yaw, const std::vector<Vec3>& goals,
                int maxFrames) {
        Voyage voyage;
        vessel = AddVesselAt(name, start.x, start.z, yaw);
        CommandHandler* handler = vessel->GetCommandHandler();
        handler->ClearGoals();
        for (const Vec3& goal : goals) {
            handler->AddGoal(goal.x, goal.y, goal.z);
        }
        handler->FollowPath(true);
        const VesselPathFollower* follower = vessel->GetVesselPathFollower();
        const PhysicsModel* model = vessel->GetTypeRecord()->GetPhysicsModel();
        Core::I3DObject* object = vessel->Get3DObject();

        voyage.closest.assign(goals.size(), std::numeric_limits<float>::max());
        voyage.goalOrder.push_back(follower->GetGoalIndex());
        for (; voyage.frames < maxFrames && !follower->IsLastGoalReached(); ++voyage.frames) {
            const Vec3 before = object->GetRealPos().ToVec3();
            const float yawBefore = object->GetRotYPR().x;
            Core::CoreEngine::Instance().Tick(kDt);
            const Vec3 after = object->GetRealPos().ToVec3();

            const float step = HorizontalGeometry::HorizontalDistance(before, after);
            voyage.sailed += step;
            voyage.fastest = std::max(voyage.fastest, step / kDt);
            const float turnRate =
                std::fabs(HorizontalGeometry::WrapAngle(object->GetRotYPR().x - yawBefore)) / kDt;
            voyage.worstTurnExcess =
                std::max(voyage.worstTurnExcess, turnRate - model->GetTurnRate(vessel->GetControl()->speed));
            voyage.offMeshFrames += IsOnMesh(after) ? 0 : 1;
            for (std::size_t i = 0; i < goals.size(); ++i) {
                voyage.closest[i] =
                    std::min(voyage.closest[i], HorizontalGeometry::HorizontalDistance(after, goals[i]));
            }
            if (follower->GetGoalIndex() != voyage.goalOrder.back()) {
                voyage.goalOrder.push_back(follower->GetGoalIndex());
            }
        }
        voyage.lastGoalReached = follower->IsLastGoalReached();
        return voyage;
    }

    float ReachingDistance() const {
        return vessel->GetConfiguration()->GetFloat(VesselKey::GlobalGoalReachingDistance);
    }

    std::unique_ptr<Core::NavMesh> mesh;
    AIAgentVessel* vessel = nullptr;
};

/// The middle of the water across the generated channel at that distance along it.
Vec3 MidChannel(const Core::NavMesh& mesh, float z) {
    float first = std::numeric_limits<float>::max();
    float last = std::numeric_limits<float>::lowest();
    for (float x = -3000.0f; x <= 3000.0f; x += 2.0f) {
        if (mesh.FindPolygon({x, 0.0f, z}, 1.0f) != nullptr) {
            first = std::min(first, x);
            last = std::max(last, x);
        } else if (last > first) {
            break;
        }
    }
    return {0.5f * (first + last), 0.0f, z};
}

TEST_F(VesselFollowPathTest, NormalVesselSailsThreeGoalsOnTheMeshWithinItsLimits) {
    // The generated winding channel: 300 m wide, 6 km long along z.
    LoadBundled("channel");
    const Vec3 start = MidChannel(*mesh, 100.0f);
    const std::vector<Vec3> goals{MidChannel(*mesh, 1200.0f), MidChannel(*mesh, 2400.0f),
                                  MidChannel(*mesh, 3600.0f)};
    for (const Vec3& goal : goals) {
        ASSERT_TRUE(IsOnMesh(goal)) << goal.z;
    }
    const Voyage voyage = Sail("vessel", start, HorizontalGeometry::kHalfPi, goals, 6000);

    EXPECT_TRUE(voyage.lastGoalReached) << "after " << voyage.frames << " frames";
    EXPECT_EQ((std::vector<unsigned>{0, 1, 2}), voyage.goalOrder);
    for (std::size_t i = 0; i < goals.size(); ++i) {
        EXPECT_LT(voyage.closest[i], ReachingDistance()) << "goal " << i;
    }
    EXPECT_EQ(0, voyage.offMeshFrames);
    const PhysicsModel* model = vessel->GetTypeRecord()->GetPhysicsModel();
    EXPECT_LE(voyage.fastest, model->GetMaxSpeed() + 1e-3f);
    EXPECT_GT(voyage.fastest, 0.5f * model->GetPreferredSpeed());
    EXPECT_LE(voyage.worstTurnExcess, 1e-4f);
    EXPECT_EQ(CommandHandler::Command::FollowPath, vessel->GetCommandHandler()->GetCurrentCommand());
}

TEST_F(VesselFollowPathTest, HarbourRoutesAreSailedWithoutDetours) {
    // Routes of the bundled harbour scene, each against the shortest way the flat search finds.
    LoadBundled("harbour_large");
    const struct {
        const char* name;
        Vec3 start;
        float yaw;
        Vec3 goal;
    } routes[] = {
        // Along the outer sea strip, past the harbour mouth: big open polygons, small regions along
        // the shore to the north.
        {"strip", {-1300.0f, 0.0f, -2700.0f}, 0.0f, {1300.0f, 0.0f, -2700.0f}},
        // From the north-west corner round two islands to the inner end of the entrance channel.
        {"liner", {-2300.0f, 0.0f, 1200.0f}, -0.88f, {0.0f, 0.0f, -1600.0f}},
        // Up the harbour into a berth between two piers, on a point where regions meet.
        {"berth", {0.0f, 0.0f, -1600.0f}, HorizontalGeometry::kHalfPi, {930.0f, 0.0f, 1400.0f}},
    };
    for (const auto& route : routes) {
        Core::Path shortest;
        shortest.SetParameters(route.start, route.goal, nullptr, nullptr, 0.0f, -1.0f, 0.0f, -1.0f);
        ASSERT_EQ(CustomEnums::PathFindState::OK, mesh->FindPolygonPath(&shortest)) << route.name;
        const Voyage voyage = Sail(route.name, route.start, route.yaw, {route.goal}, 9000);
        EXPECT_TRUE(voyage.lastGoalReached) << route.name << " after " << voyage.frames << " frames";
        EXPECT_LT(voyage.closest[0], ReachingDistance()) << route.name;
        // Keeping to starboard in the channels and passages costs a little; crossing open water to a far
        // bank and back, or wandering along a shore, costs much more. (Rounding an island close in, the
        // hull may brush the shore: keeping clear of it is the environment avoidance's part.)
        EXPECT_LT(voyage.sailed, 1.35f * shortest.GetLength()) << route.name;
    }
}

}  // namespace
