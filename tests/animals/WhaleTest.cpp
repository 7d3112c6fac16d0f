/*
 * Drives whale agents of AIMainWhales on the test sea through their WhaleStates singletons,
 * WhalePathFollower and the shared AnimationPlayer. Some tests call a state's Execute or a whale's
 * Update directly. Without engine frames, the AnimationPlayer never reports an animation's end, so
 * displays can be held open. Other tests tick the engine so that animations end, ships are noticed
 * and paths are followed. A Saboteur trigger, registered before the whale main, removes objects or
 * the main partway through a frame.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

#include "AnimalWorld.h"
#include "Core/AnimationPlayer.h"
#include "Core/CoreEngine.h"
#include "Core/EngineRandom.h"
#include "Core/ErrorLog.h"
#include "Core/ITrigger.h"
#include "CustomEnums/PathFollowMode.h"
#include "aimain/animals/AIMainWhales.h"
#include "aimain/animals/Breathing.h"
#include "aimain/animals/Fleeing.h"
#include "aimain/animals/PecSlapping.h"
#include "aimain/animals/SpyHopping.h"
#include "aimain/animals/Swimming.h"
#include "aimain/animals/TailSlapping.h"
#include "aimain/animals/WhalePathFollower.h"

namespace {

using namespace WhaleStates;

class WhaleTest : public AnimalTest::AnimalWorld {
protected:
    void SetUp() override {
        AnimalWorld::SetUp();
        main = std::make_unique<AIMainWhales>();
        main->SetNavMesh(mesh.get());
    }
    void TearDown() override {
        main.reset();
        AnimalWorld::TearDown();
    }
    /// A whale at the point (facing +z unless turned) in the main.
    AIAgentWhale* AddWhale(const OrloMathLib::Vec3d& position = {0.0, -10.0, 0.0}, float yaw = 0.0f) {
        return static_cast<AIAgentWhale*>(main->AddAgent(AddObject("whale", position, yaw), nullptr));
    }

    std::unique_ptr<AIMainWhales> main;
};

TEST_F(WhaleTest, ChangeStateToNothingIsReportedAndKeepsTheState) {
    AIAgentWhale* whale = AddWhale();
    ASSERT_NE(nullptr, whale);
    // Passing a null state fails, leaves the initial Swimming state, raises one debug assert and
    // logs its text.
    EXPECT_FALSE(whale->ChangeState(nullptr));
    EXPECT_EQ(Swimming::Instance(), whale->GetCurrentState());
    EXPECT_EQ(1, Core::DebugAssert::Count());
    ASSERT_FALSE(LogLines().empty());
    EXPECT_EQ("AIAgentWhale::ChangeState()._currentWhaleState && pNewState", LogLines().back());
}

TEST_F(WhaleTest, BreathingHoldsTheBandAndBlows) {
    struct Case {
        float height;
        bool finished;
        int animationBefore;
        bool rise, dive;
        int animation;
        bool swimsOn;
    };
    // Band: seaLevel - 5.4 ... seaLevel - 5.2 (seaLevel 0).
    const Case cases[] = {
        {-5.0f, false, 1, false, true, 0, false},   // too high: down, stop blowing
        {-5.0f, true, 1, false, true, 0, true},     // too high after a blow: swim on
        {-5.3f, false, 0, false, false, 1, false},  // in the band: blow
        {-5.6f, false, 1, true, false, 0, false},   // below: up
        {-5.6f, true, 1, false, false, 0, true},    // below after a blow: swim on
    };
    for (const Case& c : cases) {
        AIAgentWhale* whale = AddWhale({0.0, c.height, 0.0});
        ASSERT_TRUE(whale->ChangeState(Breathing::Instance()));
        // rise and dive are cleared so that only Execute can set them.
        whale->rise = whale->dive = false;
        // Worked for the band -5.4 to -5.2: at -5.0 the whale is above it and dives; at -5.3 it
        // blows with code 1; at -5.6 it rises. Any case whose blow has finished swims on,
        // whichever side it is on.
        whale->animation = c.animationBefore;
        whale->animationFinished = c.finished;
        Breathing::Instance()->Execute(*whale);
        SCOPED_TRACE(c.height);
        EXPECT_FLOAT_EQ(-5.4f, whale->targetDepth);
        EXPECT_EQ(c.swimsOn, whale->GetCurrentState() == Swimming::Instance());
        if (!c.swimsOn) {
            EXPECT_EQ(c.rise, whale->rise);
            EXPECT_EQ(c.dive, whale->dive);
            EXPECT_EQ(c.animation, whale->animation);
        }
        main->RemoveAllAgents();
    }
}

TEST_F(WhaleTest, ADisplayWithoutAFinishedReportKeepsItsCodeInTheBand) {
    AIAgentWhale* whale = AddWhale({0.0, -5.2, 0.0});
    ASSERT_TRUE(whale->ChangeState(PecSlapping::Instance()));
    // Updates without frames of the engine: no animation ever reports its end.
    for (int i = 0; i < 4000; ++i) {
        whale->Update(0.05f);
    }
    EXPECT_EQ(PecSlapping::Instance(), whale->GetCurrentState());
    EXPECT_EQ(2, whale->animation);
    EXPECT_FLOAT_EQ(0.0f, whale->speed);
    EXPECT_GT(whale->position.y, -5.3f);
    EXPECT_LE(whale->position.y, -5.1f);
}

TEST_F(WhaleTest, AFinishedDisplayEndsInSwimming) {
    AIAgentWhale* whale = AddWhale({0.0, -7.3, 0.0});
    ASSERT_TRUE(whale->ChangeState(TailSlapping::Instance()));
    // animationLength is set by TailSlapping's Enter, before any frame runs.
    EXPECT_FLOAT_EQ(197.5f, whale->animationLength);
    // Engine frames play the slap (6.5 s) once the whale lies still.
    for (int i = 0; i < 2000 && whale->GetCurrentState() == TailSlapping::Instance(); ++i) {
        Core::CoreEngine::Instance().Tick(0.05f);
    }
    EXPECT_EQ(Swimming::Instance(), whale->GetCurrentState());
}

TEST_F(WhaleTest, NearAVesselOneUpdateCanPassThroughBothSlapsIntoASpyHop) {
    // Abeam at 100 m: near enough for every display, outside the detection zone.
    AddShip("ship", {100.0, 0.0, 0.0});
    bool found = false;
    for (std::uint32_t seed = 1; seed < 3000 && !found; ++seed) {
        AIAgentWhale* whale = AddWhale();
        // High swimTimer and stateTime values leave Swimming free to choose a display on the first
        // update.
        whale->swimTimer = 100.0f;
        whale->stateTime = 20.0f;
        Core::EngineRandom::Seed(seed);
        const auto changesBefore = whale->GetStateChangeCount();
        whale->Update(0.05f);
        // Three changes in one update, ending in SpyHopping, mean the whale went through both
        // slaps into the hop. A later seed is tried until one update does this.
        if (whale->GetCurrentState() == SpyHopping::Instance() &&
            whale->GetStateChangeCount() == changesBefore + 3) {
            found = true;
            // The spy hop was entered last, after both slaps ran their Enter.
            EXPECT_FLOAT_EQ(733.33f, whale->animationLength);
            EXPECT_FLOAT_EQ(-5.5f, whale->targetDepth);
        }
        // A vessel 100 m abeam never sets fleeing, whatever the seed.
        EXPECT_FALSE(whale->fleeing);
        main->RemoveAllAgents();
    }
    EXPECT_TRUE(found);
}

TEST_F(WhaleTest, FleeingDivesAboveAnAbsoluteHeight) {
    struct Case {
        float seaLevel;
        float height;
        bool dive;
        bool rise;
    };
    // Above -4.8 the whale dives whatever the sea level; below its target depth it rises.
    const Case cases[] = {{0.0f, -4.7f, true, false},
                          {3.0f, -4.7f, true, false},
                          {3.0f, -4.9f, false, true},
                          {0.0f, -4.9f, false, false},
                          {-2.0f, -7.1f, false, true}};
    for (const Case& c : cases) {
        AIAgentWhale* whale = AddWhale({0.0, c.height, 0.0});
        whale->seaLevel = c.seaLevel;
        ASSERT_TRUE(whale->ChangeState(Fleeing::Instance()));
        whale->rise = whale->dive = false;
        Fleeing::Instance()->Execute(*whale);
        SCOPED_TRACE(testing::Message() << c.seaLevel << " " << c.height);
        EXPECT_FLOAT_EQ(c.seaLevel - 5.0f, whale->targetDepth);
        EXPECT_EQ(c.dive, whale->dive);
        EXPECT_EQ(c.rise, whale->rise);
        main->RemoveAllAgents();
    }
}

TEST_F(WhaleTest, GoalRadiusDependsOnTheFollowerState) {
    AIAgentWhale* whale = AddWhale();
    WhalePathFollower* follower = whale->GetWhalePathFollower();
    ASSERT_NE(nullptr, follower);
    EXPECT_FLOAT_EQ(20.0f, follower->GetRadius());
    struct Case {
        int state;
        int goals;  // the follower is on goal 0
        float reach;
    };
    const Case cases[] = {{PathFollower::kMoveThroughRegion, 2, 10.0f}, {PathFollower::kReached, 2, 10.0f},
                          {PathFollower::kMoveToGoal, 1, 5.0f},         {PathFollower::kMoveToGoal, 2, 2.5f},
                          {PathFollower::kPathFind, 1, 0.0f},           {PathFollower::kIdle, 1, 0.0f}};
    for (const Case& c : cases) {
        follower->SetGlobalGoals(std::vector<OrloMathLib::Vec3>(static_cast<std::size_t>(c.goals)));
        follower->SetState(c.state);
        EXPECT_FLOAT_EQ(c.reach, follower->GetRadius() * follower->GetReachFactor()) << c.state;
    }
    // Gates: the nearest point of the segment, or the first point of a gate shorter than 0.01.
    using W = WhalePathFollower;
    // The vertical offset is ignored: (5, -10, 3) is nearest to (5, 0, 0), which gives 3² = 9
    // rather than 109.
    EXPECT_FLOAT_EQ(9.0f, W::GateDistanceSq({5, -10, 3}, {0, 0, 0}, {10, 0, 0}));
    // A point beyond the start is measured to the start itself: 3² + 4² = 25.
    EXPECT_FLOAT_EQ(25.0f, W::GateDistanceSq({-3, 0, 4}, {0, 0, 0}, {10, 0, 0}));
    // The gate is 0.005 long, below 0.01, so the distance is to its first point: again 25.
    EXPECT_FLOAT_EQ(25.0f, W::GateDistanceSq({3, 0, 4}, {0, 0, 0}, {0.005f, 0, 0}));
}

TEST_F(WhaleTest, AShipAheadMakesTheWhaleFleeUnlessItIgnoresThreats) {
    for (const bool ignore : {false, true}) {
        AIAgentWhale* whale = AddWhale();
        whale->ignoreThreats = ignore;
        CoreHarbor::Ship* ship = AddShip("ship", {0.0, 0.0, 60.0}, 1.5708f, 40.0f, 10.0f);
        whale->Update(0.05f);
        EXPECT_EQ(!ignore, whale->fleeing);
        // A whale that ignores threats keeps swimming with the ship 60 m ahead; otherwise it
        // flees.
        EXPECT_EQ(ignore ? static_cast<State<AIAgentWhale>*>(Swimming::Instance()) : Fleeing::Instance(),
                  whale->GetCurrentState());
        // The ship goes: the flight is over.
        Core::CoreEngine::Instance().RemoveObject(ship);
        // With the ship removed, a single update ends the flight and returns the whale to
        // Swimming.
        whale->Update(0.05f);
        EXPECT_FALSE(whale->fleeing);
        EXPECT_EQ(Swimming::Instance(), whale->GetCurrentState());
        main->RemoveAllAgents();
    }
}

TEST_F(WhaleTest, WhalesKeepToDeepWater) {
    // Heading east into the shallows (x >= 500) with no path to follow.
    AIAgentWhale* whale = AddWhale({400.0, -10.0, 0.0}, -1.5708f);
    // Wait mode leaves the whale no path to follow, so only the depth rules can turn it.
    whale->GetWhalePathFollower()->SetMode(static_cast<int>(CustomEnums::PathFollowMode::Wait));
    float eastmost = 0.0f;
    for (int i = 0; i < 4000; ++i) {
        Core::CoreEngine::Instance().Tick(0.05f);
        eastmost = std::max(eastmost, whale->position.x);
    }
    // It must still swim east from x = 400, past 420, yet never reach the 4 m water at x = 500,
    // and never sink below the floor.
    EXPECT_GT(eastmost, 420.0f);
    EXPECT_LT(eastmost, 501.0f);
    EXPECT_GE(whale->position.y, whale->GetFloorHeight() - 0.01f);
}

TEST_F(WhaleTest, RoamingWhalesTravelAtDepthAndSurfaceToBreathe) {
    AIAgentWhale* whale = AddWhale({-500.0, -3.0, -500.0});
    bool breathed = false;
    float deepest = 0.0f;
    // Over ten minutes the whale must blow with code 1 in Breathing, go below -9 m and keep out of
    // the shallows, and it must still be moving at the end.
    for (int i = 0; i < 12000; ++i) {  // 10 minutes
        Core::CoreEngine::Instance().Tick(0.05f);
        breathed = breathed || (whale->GetCurrentState() == Breathing::Instance() && whale->animation == 1);
        deepest = std::min(deepest, whale->position.y);
        ASSERT_LT(whale->position.x, 500.0f);
    }
    EXPECT_TRUE(breathed);
    EXPECT_LT(deepest, -9.0f);
    EXPECT_GT(whale->GetVelocity().HorizontalLength(), 0.0f);
}

/// A trigger that runs before the whales and destroys their main or removes a whale's object.
class Saboteur : public Core::ITrigger {
public:
    // Only trigger type 1 runs the action, and each action runs once.
    int OnTrigger(int type, void*) override {
        if (type == 1 && action) {
            action();
            action = nullptr;
        }
        return 0;
    }
    std::function<void()> action;
};

TEST_F(WhaleTest, WhalesSurviveTheirObjectAndTheirMainGoingMidFrame) {
    Saboteur saboteur;
    Core::CoreEngine::Instance().RegisterAIMain(&saboteur);
    // Re-register the main after the saboteur so that it runs second in the frame.
    main = std::make_unique<AIMainWhales>();
    main->SetNavMesh(mesh.get());
    AIAgentWhale* first = AddWhale();
    AddWhale({100.0, -10.0, 0.0});
    ASSERT_TRUE(first->ChangeState(Breathing::Instance()));
    // Each whale counts as one AnimationPlayer body.
    EXPECT_EQ(2u, Core::AnimationPlayer::Instance().GetBodyCount());
    Core::I3DObject* object = first->Get3DObject();
    // Removing the first whale's object mid-frame drops both its agent and its body.
    saboteur.action = [object] { Core::CoreEngine::Instance().RemoveObject(object); };
    Core::CoreEngine::Instance().Tick(0.05f);
    EXPECT_EQ(1u, main->GetAgentsCount());
    EXPECT_EQ(1u, Core::AnimationPlayer::Instance().GetBodyCount());
    // Destroying the main mid-frame unregisters every body. A further tick must then run without
    // it.
    saboteur.action = [this] { main.reset(); };
    Core::CoreEngine::Instance().Tick(0.05f);
    Core::CoreEngine::Instance().Tick(0.05f);
    EXPECT_EQ(nullptr, main);
    EXPECT_EQ(0u, Core::AnimationPlayer::Instance().GetBodyCount());
    // The saboteur is a local, so it is unregistered before it goes out of scope.
    Core::CoreEngine::Instance().UnregisterAIMain(&saboteur);
}

TEST_F(WhaleTest, WithoutANavigationMeshNothingMoves) {
    AIAgentWhale* whale = AddWhale();
    // Without a navigation mesh, a tick must leave the whale exactly where it was.
    main->SetNavMesh(nullptr);
    Core::ErrorLog::Clear();
    const OrloMathLib::Vec3 before = whale->position;
    Core::CoreEngine::Instance().Tick(0.05f);
    EXPECT_EQ(before, whale->position);
}

}  // namespace
