// Vessel agents in encounters through the vessel main: partners, behaviours on the helm, and a vessel
// removed in the middle of an encounter.

#include <gtest/gtest.h>

#include <memory>

#include "Core/CoreEngine.h"
#include "Core/NavMesh.h"
#include "aimain/vessels/AIMainVessels.h"
#include "aimain/vessels/colreg/ColregBehavior.h"
#include "aimain/vessels/helm/IvPSolver.h"
#include "support/WorldFixture.h"

namespace {

// Each test gets a fresh vessel main over a single open-water mesh. TearDown destroys the main
// before the base fixture's own teardown runs.
class AgentEncounterTest : public SeasimTest::WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        // One quad face spanning -5000 to 5000 in x and z, so every ship placed in these tests
        // lies far inside the mesh.
        mesh = Core::NavMesh::LoadObjText(
            "v -5000 0 -5000\nv 5000 0 -5000\nv 5000 0 5000\nv -5000 0 5000\nf 1 2 3 4\n", "open water");
        main = std::make_unique<AIMainVessels>();
        // The fixture keeps ownership of the mesh and the main gets only its raw pointer; main is
        // declared after mesh, so it is also destroyed first.
        main->SetNavMesh(mesh.get());
    }
    void TearDown() override {
        main.reset();
        WorldFixture::TearDown();
    }
    /// A 40 m ship at (x, z) heading along the vessel yaw at 6 m/s.
    AIAgentVessel* Add(const std::string& name, float x, float z, float yaw) {
        int configuration = 0;
        auto* vessel = static_cast<AIAgentVessel*>(
            main->AddAgent(AddShip(name, {x, 0.0, z}, yaw - 1.5707964f), &configuration));
        vessel->GetControl()->speed = 6.0f;
        vessel->PreUpdate(0.1f);
        return vessel;
    }
    // Non-COLREG behaviours on the helm are ignored; of the COLREG ones, only those whose finished
    // state equals the flag are counted.
    static int ColregBehaviours(const AIAgentVessel& vessel, bool finished) {
        int count = 0;
        for (const auto& behaviour : vessel.GetHelm()->GetBehaviours()) {
            if (dynamic_cast<const ColregBehavior*>(behaviour.get()) && behaviour->IsFinished() == finished) {
                ++count;
            }
        }
        return count;
    }

    std::unique_ptr<Core::NavMesh> mesh;
    std::unique_ptr<AIMainVessels> main;
};

// Own sits at the origin with yaw 0. One ship is 100 m off heading back (yaw pi), another at (70,
// -70) with yaw pi/2, and both must become partners with an unfinished COLREG behaviour each.
TEST_F(AgentEncounterTest, ARemovedVesselTakesItsEncountersAlong) {
    AIAgentVessel* own = Add("own", 0.0f, 0.0f, 0.0f);
    AIAgentVessel* ahead = Add("ahead", 100.0f, 0.0f, 3.1415927f);
    AIAgentVessel* crossing = Add("crossing", 70.0f, -70.0f, 1.5707964f);
    main->RefreshEncounters();
    std::vector<AIAgentVessel*> partners;
    own->GetEncounterPartners(partners);
    ASSERT_EQ(partners.size(), 2u);
    EXPECT_EQ(ColregBehaviours(*own, false), 2);
    EXPECT_NE(own->GetDebugDescription().find("Give Way Time "), std::string::npos);

    // The engine removes the ship in mid-encounter: its encounters end before the agent goes.
    Core::CoreEngine::Instance().RemoveObject(ahead->Get3DObject());
    // The list is cleared because GetEncounterPartners fills the vector it is given.
    partners.clear();
    own->GetEncounterPartners(partners);
    EXPECT_EQ(partners, std::vector<AIAgentVessel*>{crossing});
    // The behaviour for the removed ship stays on the helm, finished, until later frames drop it.
    EXPECT_EQ(ColregBehaviours(*own, true), 1);
    for (int frame = 0; frame < 10; ++frame) {
        main->Update(0.05f);
    }
    EXPECT_EQ(ColregBehaviours(*own, true), 0);
    EXPECT_EQ(ColregBehaviours(*own, false), 1);
    // Removing own ends its encounter with the crossing ship, which then holds no unfinished
    // COLREG behaviour; the last Update runs with the remaining ship.
    Core::CoreEngine::Instance().RemoveObject(own->Get3DObject());
    EXPECT_EQ(ColregBehaviours(*crossing, false), 0);
    main->Update(0.05f);
}

}  // namespace
