// The handling figures the encounter scenes give their ships: turning circle and stop of three hull sizes
// against the manoeuvring standards (tactical diameter at most 5 lengths, advance at most 4.5 lengths,
// stopping track reach at most 15 lengths).

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "Core/NavMesh.h"
#include "OrloMathLib/HorizontalGeometry.h"
#include "SceneReader.h"
#include "aimain/vessels/AIMainVessels.h"
#include "aimain/vessels/VesselControl.h"
#include "support/WorldFixture.h"

namespace {

class ShipHandling : public SeasimTest::WorldFixture {
protected:
    /// A vessel of the named ship's length and handling (from the encounter scene) at the origin heading
    /// +x, at 90 % of its top speed.
    AIAgentVessel* Launch(const std::string& sceneName, const std::string& name) {
        Seasim::SceneError error;
        EXPECT_TRUE(Seasim::SceneReader::ReadFile(
            std::string(SEASIM_SOURCE_DIR) + "/scenes/encounters/" + sceneName + ".json", scene, error));
        const Seasim::ObjectSpec* ship = scene.FindObject(name);
        EXPECT_TRUE(ship && ship->handling && ship->size);
        if (!ship || !ship->handling || !ship->size) {
            return nullptr;
        }
        length = static_cast<float>(ship->size->length);
        const Seasim::HandlingSpec& h = *ship->handling;
        auto* vessel = static_cast<AIAgentVessel*>(main->AddAgent(AddObject(name, {}, -1.5707964f), nullptr));
        auto* model = static_cast<PeakInterpolationPhysicsModel*>(vessel->GetTypeRecord()->GetPhysicsModel());
        model->SetParameters(static_cast<float>(h.maxSpeed), -1.0f, static_cast<float>(h.acceleration),
                             static_cast<float>(h.deceleration), static_cast<float>(h.peakSpeed),
                             static_cast<float>(h.turnRateAtRest), static_cast<float>(h.turnRateAtPeak),
                             static_cast<float>(h.turnRateAtMaxSpeed));
        vessel->GetControl()->speed = 0.9f * model->maxSpeed;
        return vessel;
    }
    /// One frame of the control towards the target speed, turning hard to port when asked.
    static void Frame(AIAgentVessel& vessel, float speed, bool turn) {
        constexpr float dt = 0.1f;
        vessel.GetControl()->PreUpdate(dt);
        vessel.GetControl()->targetSpeed = speed;
        vessel.GetControl()->targetYaw = turn ? vessel.GetControl()->yaw + 1.0f : vessel.GetControl()->yaw;
        vessel.GetControl()->PostUpdate(dt);
    }

    void SetUp() override {
        WorldFixture::SetUp();
        Seasim::SceneError error;
        ASSERT_TRUE(
            Seasim::SceneReader::ReadFile(SEASIM_SOURCE_DIR "/scenes/harbour/harbour.json", scene, error));
        mesh = Core::NavMesh::LoadObjText(
            "v -20000 0 -20000\nv 20000 0 -20000\nv 20000 0 20000\nv -20000 0 20000\nf 1 2 3 4\n", "water");
        main = std::make_unique<AIMainVessels>();
        main->SetNavMesh(mesh.get());
    }
    void TearDown() override {
        main.reset();
        WorldFixture::TearDown();
    }

    Seasim::SceneDescription scene;
    std::unique_ptr<Core::NavMesh> mesh;
    std::unique_ptr<AIMainVessels> main;
    float length = 0.0f;
};

TEST_F(ShipHandling, TurningCirclesAndStopsOfThreeHullSizesMeetTheStandards) {
    const std::pair<const char*, const char*> ships[] = {
        {"head_on_12", "box_west"}, {"crossing_starboard_5", "eastbound"}, {"power_sailing", "yacht"}};
    for (const auto& [sceneName, name] : ships) {
        SCOPED_TRACE(name);
        AIAgentVessel* vessel = Launch(sceneName, name);
        ASSERT_NE(vessel, nullptr);
        const float service = vessel->GetControl()->speed;
        // Hard over until the heading has turned 180 degrees: advance at 90, tactical diameter at 180.
        float advance = 0.0f;
        float turned = 0.0f;
        float previousYaw = 0.0f;
        Frame(*vessel, service, false);
        previousYaw = vessel->GetControl()->yaw;
        for (int frame = 0; frame < 100000 && turned < 3.1415927f; ++frame) {
            Frame(*vessel, service, true);
            turned += std::remainder(vessel->GetControl()->yaw - previousYaw, 6.2831853f);
            previousYaw = vessel->GetControl()->yaw;
            if (advance == 0.0f && turned >= 1.5707964f) {
                advance = vessel->GetControl()->position.x;
            }
        }
        const float tactical = vessel->GetControl()->position.z;
        EXPECT_LE(tactical, 5.0f * length);
        EXPECT_LE(advance, 4.5f * length);
        if (length > 50.0f) {
            EXPECT_GE(tactical, 2.5f * length);
            EXPECT_LE(tactical, 4.5f * length);
        }
        // Stop from service speed on a straight course.
        vessel->GetControl()->speed = service;
        const OrloMathLib::Vec3 from = vessel->GetControl()->position;
        for (int frame = 0; frame < 100000 && vessel->GetControl()->speed > 0.0f; ++frame) {
            Frame(*vessel, 0.0f, false);
        }
        Frame(*vessel, 0.0f, false);
        const float reach = HorizontalGeometry::HorizontalDistance(from, vessel->GetControl()->position);
        EXPECT_LE(reach, 15.0f * length);
        EXPECT_GT(reach, 0.5f * length);
        RecordProperty(std::string(name) + "_tactical_lengths", std::to_string(tactical / length));
        RecordProperty(std::string(name) + "_reach_lengths", std::to_string(reach / length));
    }
}

}  // namespace
