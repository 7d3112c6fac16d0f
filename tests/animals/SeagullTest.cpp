/*
 * Drives seagull agents of AIMainSeagulls through their shared SeagullStates singletons on the
 * test sea. Each test builds a fresh main on the sea mesh and adds gulls as scene objects; perches
 * are buoy entities of a chosen size. A test either sets a gull's state and fields directly and
 * calls Update once, or ticks the engine for whole flights. The tests cover the chance helpers,
 * clock handling in ChangeState, the rules for taking off toward a perch, landing, losing a perch
 * and storing the perch as a scenario id.
 */
#include <gtest/gtest.h>

#include <memory>

#include "AnimalWorld.h"
#include "Core/CoreEngine.h"
#include "Core/EngineRandom.h"
#include "Core/ErrorLog.h"
#include "Core/Scenario.h"
#include "CoreHarbor/Buoy.h"
#include "aimain/animals/AIMainSeagulls.h"
#include "aimain/animals/Fly.h"
#include "aimain/animals/FlyUp.h"
#include "aimain/animals/FlyUpFromWater.h"
#include "aimain/animals/Glide.h"
#include "aimain/animals/Idle.h"
#include "aimain/animals/IdleInWater.h"
#include "aimain/animals/IdleLookAround.h"
#include "aimain/animals/IdleLookAroundInWater.h"
#include "aimain/animals/Land.h"
#include "aimain/animals/LandInWater.h"
#include "aimain/animals/SeagullChance.h"
#include "aimain/animals/SitIdle.h"
#include "aimain/animals/Swim.h"
#include "aimain/animals/Walk.h"

namespace {

using namespace SeagullStates;
using GullState = State<AIAgentSeagull>;

class SeagullTest : public AnimalTest::AnimalWorld {
protected:
    void SetUp() override {
        AnimalWorld::SetUp();
        main = std::make_unique<AIMainSeagulls>();
        main->SetNavMesh(mesh.get());
    }
    // The main is destroyed before the base world's teardown runs.
    void TearDown() override {
        main.reset();
        AnimalWorld::TearDown();
    }
    AIAgentSeagull* AddGull(const OrloMathLib::Vec3d& position = {}) {
        return static_cast<AIAgentSeagull*>(main->AddAgent(AddObject("gull", position), nullptr));
    }
    /// A buoy-sized or ship-sized perch: a static mesh entity `size` across and along.
    Core::StaticMeshEntity* AddPerch(const OrloMathLib::Vec3d& position, float size) {
        // The box reaches 4 m above the entity's position, which is the height a landed gull is
        // expected to stand at.
        const Core::BoundingBox box{{-size / 2, -2.0f, -size / 2}, {size / 2, 4.0f, size / 2}};
        return Core::CoreEngine::Instance().Create<CoreHarbor::Buoy>("perch", box, position);
    }

    std::unique_ptr<AIMainSeagulls> main;
};

TEST_F(SeagullTest, ChanceThresholds) {
    struct Case {
        bool (*passes)(int);
        int lastFailing;
    };
    // p20: rand/32767 x 5 > 4; p10: x 10 > 9; p5: x 20 > 19; p25: x 20 > 15.
    const Case cases[] = {{&SeagullChance::PassesP20, 26213},
                          {&SeagullChance::PassesP10, 29490},
                          {&SeagullChance::PassesP5, 31128},
                          {&SeagullChance::PassesP25, 24575}};
    // A draw of 0 always fails and 32767 always passes. Worked for p20: 26213 / 32767 × 5 ≈
    // 3.9999, not above 4, so it fails; 26214 gives ≈ 4.0001, so it passes.
    for (const Case& c : cases) {
        EXPECT_FALSE(c.passes(0));
        EXPECT_FALSE(c.passes(c.lastFailing)) << c.lastFailing;
        EXPECT_TRUE(c.passes(c.lastFailing + 1)) << c.lastFailing;
        EXPECT_TRUE(c.passes(32767));
    }
}

TEST_F(SeagullTest, ChangeStateKeepsTheClockForFlightCodes) {
    struct Case {
        GullState* to;
        float stateTimeAfter;
    };
    // Landing states show the fly code (4): the flight's clock runs on; Fly and Glide restart it
    // in their Enter; every other state restarts it.
    const Case cases[] = {{Land::Instance(), 12.0f},
                          {LandInWater::Instance(), 12.0f},
                          {Fly::Instance(), 0.0f},
                          {Idle::Instance(), 0.0f},
                          {IdleInWater::Instance(), 0.0f}};
    for (const Case& c : cases) {
        AIAgentSeagull* gull = AddGull();
        ASSERT_TRUE(gull->ChangeState(Glide::Instance()));
        gull->stateTime = 12.0f;
        ASSERT_TRUE(gull->ChangeState(c.to));
        EXPECT_FLOAT_EQ(c.stateTimeAfter, gull->stateTime) << c.to->GetName();
        main->RemoveAllAgents();
    }
    // A freshly added gull starts in IdleInWater. Passing a null state fails, keeps that state and
    // logs the assertion text.
    AIAgentSeagull* gull = AddGull();
    EXPECT_FALSE(gull->ChangeState(nullptr));
    EXPECT_EQ(IdleInWater::Instance(), gull->GetCurrentState());
    EXPECT_EQ("AIAgentSeagull::ChangeState()._currentState && pNewState", LogLines().back());
}

TEST_F(SeagullTest, TheWaterStatesTakeOffForThePerchUnlessInItsRing) {
    struct Case {
        double distance;
        float perchSize;
        bool takesOff;
    };
    // Fly up when d > 2e or d - 0.5e < 20 (e: the perch's larger side).
    const Case cases[] = {{100.0, 3.0f, true},     // a buoy far off
                          {5.0, 3.0f, true},       // next to a buoy
                          {120.0, 100.0f, false},  // in the ring 70 ... 200 of a ship-sized perch
                          {60.0, 100.0f, true},    // too close to its side
                          {210.0, 100.0f, true}};  // too far
    for (GullState* state : {static_cast<GullState*>(IdleInWater::Instance()),
                             static_cast<GullState*>(IdleLookAroundInWater::Instance()),
                             static_cast<GullState*>(Swim::Instance())}) {
        for (const Case& c : cases) {
            Core::StaticMeshEntity* perch = AddPerch({c.distance, 0.0, 0.0}, c.perchSize);
            AIAgentSeagull* gull = AddGull();
            gull->SetPerch(perch);
            ASSERT_TRUE(gull->ChangeState(state));
            gull->Update(0.05f);  // young state: no chance of a random take-off
            EXPECT_EQ(c.takesOff, gull->GetCurrentState() == FlyUpFromWater::Instance())
                << state->GetName() << " " << c.distance << " " << c.perchSize;
            main->RemoveAllAgents();
            // Each perch is removed at the end of its case, so the next gull sees only its own
            // perch.
            Core::CoreEngine::Instance().RemoveObject(perch);
        }
    }
}

TEST_F(SeagullTest, AfterLookingAroundOnAnObjectTheGullNearlyAlwaysTakesOff) {
    Core::StaticMeshEntity* perch = AddPerch({0.0, 0.0, 0.0}, 3.0f);
    int flyUps = 0;
    int sits = 0;
    constexpr int kTrials = 2000;
    // stateTime 2 with the animation finished puts each gull at its decision point; every trial
    // must end in FlyUp or SitIdle.
    for (int i = 0; i < kTrials; ++i) {
        AIAgentSeagull* gull = AddGull();
        gull->SetPerch(perch);
        gull->onObject = true;
        ASSERT_TRUE(gull->ChangeState(IdleLookAround::Instance()));
        gull->stateTime = 2.0f;
        gull->animationFinished = true;
        gull->Update(0.05f);
        flyUps += gull->GetCurrentState() == FlyUp::Instance() ? 1 : 0;
        sits += gull->GetCurrentState() == SitIdle::Instance() ? 1 : 0;
        main->RemoveAllAgents();
    }
    // Only the later sit test (one in twenty) keeps it on the object.
    EXPECT_EQ(kTrials, flyUps + sits);
    // About one sit in twenty is expected across 2000 trials, allowed to be off by 0.015.
    EXPECT_NEAR(0.05, static_cast<double>(sits) / kTrials, 0.015);
    // Past 8 s the sit test always passes.
    AIAgentSeagull* gull = AddGull();
    gull->SetPerch(perch);
    gull->onObject = true;
    ASSERT_TRUE(gull->ChangeState(IdleLookAround::Instance()));
    gull->stateTime = 9.0f;
    gull->animationFinished = true;
    gull->Update(0.05f);
    EXPECT_EQ(SitIdle::Instance(), gull->GetCurrentState());
}

// The gull starts about 340 m from the perch and gets up to 300 s of 20 Hz ticks. It must fly or
// glide on the way, and it must end on top of the box at y = 4, within 2 m of the perch and at
// rest.
TEST_F(SeagullTest, AGullWithAPerchFliesHomeAndLandsOnIt) {
    Core::StaticMeshEntity* perch = AddPerch({200.0, 0.0, 100.0}, 3.0f);
    AIAgentSeagull* gull = AddGull({-100.0, 0.0, -50.0});
    gull->SetPerch(perch);
    bool flew = false;
    bool landed = false;
    for (int i = 0; i < 20 * 300 && !landed; ++i) {
        Core::CoreEngine::Instance().Tick(0.05f);
        flew = flew || gull->GetCurrentState() == Fly::Instance() ||
               gull->GetCurrentState() == Glide::Instance();
        landed = gull->onObject;
    }
    ASSERT_TRUE(flew);
    ASSERT_TRUE(landed);
    EXPECT_NEAR(4.0f, gull->position.y, 1e-3f);
    EXPECT_LT(gull->GetPerchDistance(), 2.0f);
    EXPECT_FLOAT_EQ(0.0f, gull->velocity.Length());
}

TEST_F(SeagullTest, LosingThePerchLeavesNoHoldOnIt) {
    Core::StaticMeshEntity* perch = AddPerch({0.0, 0.0, 0.0}, 3.0f);
    AIAgentSeagull* standing = AddGull();
    standing->SetPerch(perch);
    standing->onObject = true;
    ASSERT_TRUE(standing->ChangeState(Walk::Instance()));
    AIAgentSeagull* floating = AddGull({150.0, 0.0, 0.0});
    floating->SetPerch(perch);
    // Removing the perch object clears the perch of both gulls. The standing gull also leaves the
    // object and switches to Fly.
    Core::CoreEngine::Instance().RemoveObject(perch);
    EXPECT_EQ(nullptr, standing->GetPerch());
    EXPECT_FALSE(standing->onObject);
    EXPECT_EQ(Fly::Instance(), standing->GetCurrentState());
    EXPECT_EQ(nullptr, floating->GetPerch());
    for (int i = 0; i < 20 * 60; ++i) {
        Core::CoreEngine::Instance().Tick(0.05f);
    }
    // A minute later, both gulls are still agents of the main.
    EXPECT_EQ(2u, main->GetAgentsCount());
}

TEST_F(SeagullTest, PerchIsStoredAsAScenarioId) {
    Core::Scenario scenario;
    main->SetScenario(&scenario);
    Core::StaticMeshEntity* perch = AddPerch({50.0, 0.0, 0.0}, 3.0f);
    Core::SceneObject* other = AddObject("other");
    // The perch is the second object added to the scenario. The id 1 in the imported text resolves
    // to it, and Export writes the same id back.
    scenario.Add(other);
    scenario.Add(perch);
    AIAgentSeagull* gull = AddGull();
    std::string text = "<AIAgent>\n\t<Perch>1</Perch>\n</AIAgent>\n";
    EXPECT_EQ(0, gull->Import(0, text));
    EXPECT_EQ(perch, gull->GetPerch());
    std::string written;
    gull->Export(0, written, 0);
    EXPECT_NE(std::string::npos, written.find("<Perch>1</Perch>"));
}

}  // namespace
