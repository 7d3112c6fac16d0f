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
#include "aimain/vessels/PeakInterpolationPhysicsModel.h"
#include "aimain/vessels/VesselControl.h"
#include "aimain/vessels/VesselPathFollower.h"
#include "aimain/vessels/VesselType.h"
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

    /// Sails a new vessel from `start` to `goal`, which see each other. Once it has turned onto the line
    /// between them (within 10 m, heading within 10 degrees of it) it keeps within 10 m of it and sails at
    /// most 1 % more than the straight way from there; the turn and the way onto the line take at most
    /// 30 % of the distance. The vessel is removed afterwards.
    void ExpectStraightLeg(const std::string& name, const Vec3& start, float yaw, const Vec3& goal,
                           int configurationId = VesselConfigurationId::Normal) {
        constexpr float kOffLine = 10.0f;
        vessel = AddVesselAt(name, start.x, start.z, yaw, configurationId);
        vessel->GetCommandHandler()->ClearGoals();
        vessel->GetCommandHandler()->AddGoal(goal.x, goal.y, goal.z);
        vessel->GetCommandHandler()->FollowPath(true);
        const VesselPathFollower* follower = vessel->GetVesselPathFollower();
        Core::I3DObject* object = vessel->Get3DObject();
        const float distance = HorizontalGeometry::HorizontalDistance(start, goal);
        const Vec3 line = (goal - start) * (1.0f / distance);

        bool onLine = false;
        Vec3 joined;
        float sailedSinceJoined = 0.0f;
        float worstOffLine = 0.0f;
        int frames = 0;
        for (; frames < 20000 && !follower->IsLastGoalReached(); ++frames) {
            const Vec3 before = object->GetRealPos().ToVec3();
            Core::CoreEngine::Instance().Tick(kDt);
            const Vec3 after = object->GetRealPos().ToVec3();
            const Vec3 offset = after - start;
            const float offLine = std::fabs(offset.x * line.z - offset.z * line.x);
            const Vec3& heading = vessel->GetControl()->direction;
            if (!onLine && offLine < kOffLine && heading.x * line.x + heading.z * line.z > std::cos(0.17f)) {
                onLine = true;
                joined = after;
            } else if (onLine) {
                sailedSinceJoined += HorizontalGeometry::HorizontalDistance(before, after);
                worstOffLine = std::max(worstOffLine, offLine);
            }
        }
        EXPECT_TRUE(follower->IsLastGoalReached()) << name << " after " << frames << " frames";
        EXPECT_TRUE(onLine) << name;
        if (onLine) {
            EXPECT_LT(HorizontalGeometry::HorizontalDistance(start, joined), 0.3f * distance) << name;
            EXPECT_LE(worstOffLine, kOffLine) << name;
            EXPECT_LE(sailedSinceJoined, 1.01f * HorizontalGeometry::HorizontalDistance(joined, goal))
                << name;
        }
        main->RemoveAgent(vessel);
        vessel = nullptr;
    }

    float ReachingDistance() const {
        return vessel->GetConfiguration()->GetFloat(VesselKey::GlobalGoalReachingDistance);
    }

    /// Gives the vessel a hull and handling of a ship rather than the physics model's defaults: turn rates
    /// rising linearly from rest, so the turning circle keeps its size at every lower speed.
    static void GiveHandling(AIAgentVessel* ship, float length, float width, float maxSpeed,
                             float preferredSpeed, float deceleration, float turnRateAtPeak) {
        VesselType* type = ship->GetTypeRecord();
        type->SetLength(length);
        type->SetWidth(width);
        auto* model = static_cast<PeakInterpolationPhysicsModel*>(type->GetPhysicsModel());
        model->SetParameters(maxSpeed, preferredSpeed, 0.05f, deceleration, 0.8f * maxSpeed, 0.0f,
                             turnRateAtPeak, 1.15f * turnRateAtPeak);
    }

    /// True when every corner of the vessel's hull lies on the mesh.
    bool HullOnMesh(const AIAgentVessel& sailing) const {
        const VesselGeometry::BoxCorners& hull = sailing.GetControl()->hullBox;
        return std::all_of(hull.begin(), hull.end(), [this](const Vec3& corner) { return IsOnMesh(corner); });
    }

    std::unique_ptr<Core::NavMesh> mesh;
    AIAgentVessel* vessel = nullptr;
};

/// Open water 8 km across in coarse, irregular triangles (a jittered 750 m lattice, diagonals drawn at
/// random): corners that a search over polygon centres would wander through.
std::string CoarseTriangleMesh() {
    constexpr int kLattice = 11;
    constexpr float kSpacing = 800.0f;
    constexpr float kOrigin = -4000.0f;
    unsigned seed = 12345u;
    auto random = [&seed]() {
        seed = seed * 1103515245u + 12345u;
        return static_cast<float>((seed >> 16) & 0x7fff) / 32767.0f;
    };
    std::string text = "# coarse irregular triangles\n";
    for (int row = 0; row < kLattice; ++row) {
        for (int column = 0; column < kLattice; ++column) {
            const bool inner = row > 0 && row + 1 < kLattice && column > 0 && column + 1 < kLattice;
            const float jitterX = inner ? (random() - 0.5f) * 500.0f : 0.0f;
            const float jitterZ = inner ? (random() - 0.5f) * 500.0f : 0.0f;
            text += "v " + std::to_string(kOrigin + column * kSpacing + jitterX) + " 0 " +
                    std::to_string(kOrigin + row * kSpacing + jitterZ) + "\n";
        }
    }
    auto vertex = [](int row, int column) { return std::to_string(row * kLattice + column + 1); };
    for (int row = 0; row + 1 < kLattice; ++row) {
        for (int column = 0; column + 1 < kLattice; ++column) {
            const std::string a = vertex(row, column);
            const std::string b = vertex(row, column + 1);
            const std::string c = vertex(row + 1, column + 1);
            const std::string d = vertex(row + 1, column);
            // Counter-clockwise seen from above (x right, z up).
            if (random() < 0.5f) {
                text += "f " + a + " " + d + " " + c + "\nf " + a + " " + c + " " + b + "\n";
            } else {
                text += "f " + a + " " + d + " " + b + "\nf " + b + " " + d + " " + c + "\n";
            }
        }
    }
    return text;
}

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
    // The long straight legs: along the outer sea strip, and up the entrance channel (goals in sight of
    // the start). Keeping to starboard moves the track over on purpose, so it is off here.
    AgentConfiguration* straight = AddConfiguration(50, "Straight");
    straight->SetBool(VesselKey::PathFollowerStayOnStarboard, false);
    const struct {
        const char* name;
        Vec3 start;
        Vec3 goal;
    } legs[] = {
        {"strip leg", {-1300.0f, 0.0f, -2700.0f}, {1300.0f, 0.0f, -2700.0f}},
        {"entrance leg", {0.0f, 0.0f, -2700.0f}, {0.0f, 0.0f, -1600.0f}},
    };
    for (const auto& leg : legs) {
        ExpectStraightLeg(leg.name, leg.start, 0.0f, leg.goal, straight->GetId());
    }
}

TEST_F(VesselFollowPathTest, InOpenWaterTheVesselSailsTheStraightLine) {
    // Each vessel starts heading east and sails to a goal 2.5 km away in one of eight directions.
    const std::string meshes[] = {"open_sea", "coarse triangles"};
    for (const std::string& meshName : meshes) {
        if (meshName == "open_sea") {
            LoadBundled(meshName);
        } else {
            main.reset();
            main = std::make_unique<AIMainVessels>();
            mesh = Core::NavMesh::LoadObjText(CoarseTriangleMesh(), "coarse.obj");
            ASSERT_NE(nullptr, mesh);
            main->SetNavMesh(mesh.get());
        }
        for (int direction = 0; direction < 8; ++direction) {
            const float angle = static_cast<float>(direction) * HorizontalGeometry::kHalfPi * 0.5f;
            const Vec3 goal{2500.0f * std::cos(angle), 0.0f, 2500.0f * std::sin(angle)};
            ExpectStraightLeg(meshName + " " + std::to_string(direction * 45) + " deg", {0.0f, 0.0f, 0.0f},
                              0.0f, goal);
        }
    }
}

TEST_F(VesselFollowPathTest, LongHullKeepsItsHullOnTheWaterThroughABend) {
    // A channel 250 m wide that turns a right angle: east for 1.75 km, then north. A 120 m hull turning on
    // a circle of about 170 m radius, a circle wider than half the channel, cannot follow a path that hugs
    // the inside corner.
    main.reset();
    main = std::make_unique<AIMainVessels>();
    mesh = Core::NavMesh::LoadObjText(
        "v 0 0 -125\nv 1500 0 -125\nv 1500 0 125\nv 0 0 125\n"
        "v 1750 0 -125\nv 1750 0 125\nv 1750 0 1800\nv 1500 0 1800\n"
        "f 1 2 3 4\nf 2 5 6 3\nf 3 6 7 8\n",
        "bend.obj");
    ASSERT_NE(nullptr, mesh);
    main->SetNavMesh(mesh.get());
    vessel = AddVesselAt("liner", 100.0f, 0.0f, 0.0f);
    GiveHandling(vessel, 120.0f, 20.0f, 11.0f, 6.0f, 0.08f, 0.0524f);
    CommandHandler* handler = vessel->GetCommandHandler();
    handler->ClearGoals();
    handler->AddGoal(1625.0f, 0.0f, 1600.0f);
    handler->FollowPath(true);
    const VesselPathFollower* follower = vessel->GetVesselPathFollower();

    int frames = 0;
    int hullOffFrames = 0;
    for (; frames < 12000 && !follower->IsLastGoalReached(); ++frames) {
        Core::CoreEngine::Instance().Tick(kDt);
        hullOffFrames += HullOnMesh(*vessel) ? 0 : 1;
    }
    EXPECT_TRUE(follower->IsLastGoalReached()) << "after " << frames << " frames";
    EXPECT_EQ(0, hullOffFrames);
}

TEST_F(VesselFollowPathTest, VesselSlowsDownInTimeToLieStoppedAtItsLastGoal) {
    // A 60 m vessel with a dredger's brakes: from its sailing speed it needs 125 m to stop. It is to lie
    // stopped at the goal, not that far beyond it.
    LoadBundled("open_sea");
    vessel = AddVesselAt("dredger", 0.0f, 0.0f, 0.0f);
    GiveHandling(vessel, 60.0f, 16.0f, 6.0f, 5.0f, 0.1f, 0.0533f);
    const Vec3 goal{1500.0f, 0.0f, 0.0f};
    CommandHandler* handler = vessel->GetCommandHandler();
    handler->ClearGoals();
    handler->AddGoal(goal.x, goal.y, goal.z);
    handler->FollowPath(true);
    const VesselPathFollower* follower = vessel->GetVesselPathFollower();
    for (int frame = 0; frame < 20000 && !follower->IsLastGoalReached(); ++frame) {
        Core::CoreEngine::Instance().Tick(kDt);
    }
    ASSERT_TRUE(follower->IsLastGoalReached());
    for (int frame = 0; frame < 2000 && vessel->GetControl()->speed > 0.0f; ++frame) {
        Core::CoreEngine::Instance().Tick(kDt);
    }
    EXPECT_EQ(0.0f, vessel->GetControl()->speed);
    const Vec3 position = vessel->Get3DObject()->GetRealPos().ToVec3();
    EXPECT_LT(HorizontalGeometry::HorizontalDistance(position, goal), 0.5f * 60.0f);
}

TEST_F(VesselFollowPathTest, FollowerStopsClearOfAStoppedLeader) {
    // Two 80 m ferries: the leader lies stopped, the follower comes up from 1 km astern at its sailing
    // speed, which takes it 150 m to stop. It is to lie stopped behind the leader, not in its hull.
    LoadBundled("open_sea");
    AIAgentVessel* leader = AddVesselAt("leader", 1000.0f, 0.0f, 0.0f);
    GiveHandling(leader, 80.0f, 14.0f, 9.0f, 6.0f, 0.12f, 0.072f);
    vessel = AddVesselAt("follower", 0.0f, 0.0f, 0.0f);
    GiveHandling(vessel, 80.0f, 14.0f, 9.0f, 6.0f, 0.12f, 0.072f);
    vessel->GetControl()->speed = 6.0f;
    vessel->GetCommandHandler()->FollowObject(leader->Get3DObject());

    int overlapFrames = 0;
    for (int frame = 0; frame < 4000; ++frame) {
        Core::CoreEngine::Instance().Tick(kDt);
        overlapFrames +=
            VesselGeometry::BoxesOverlap(vessel->GetControl()->hullBox, leader->GetControl()->hullBox) ? 1
                                                                                                       : 0;
    }
    EXPECT_EQ(0, overlapFrames);
    EXPECT_LT(vessel->GetControl()->speed, 0.1f);
    EXPECT_LT(HorizontalGeometry::HorizontalDistance(vessel->GetControl()->position,
                                                     leader->GetControl()->position),
              400.0f);
}

}  // namespace
