/*
 * Drives the CoreEngine singleton through a world fixture: each Tick advances the engine clock and
 * then calls the registered AI triggers in registration order with type 1, while removing an
 * object first calls them with type 0 and that object. The tests also check ship target following,
 * tracked velocity, and the box query over static mesh entities against a brute-force scan.
 * Triggers a, b and c share one log, and teardown unregisters them so the singleton carries none
 * of them into the next test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "Core/CoreEngine.h"
#include "Core/EngineClock.h"
#include "Core/EngineRandom.h"
#include "Core/StaticMeshEntity.h"
#include "CoreHarbor/Buoy.h"
#include "CoreHarbor/Ship.h"
#include "Dynamics/Actor.h"
#include "support/WorldFixture.h"

namespace {

using OrloMathLib::Vec2;
using OrloMathLib::Vec3;
using OrloMathLib::Vec3d;

/// Records its calls; an optional action runs inside each call.
struct RecordingTrigger : Core::ITrigger {
    RecordingTrigger(std::string n, std::vector<std::string>& l) : name(std::move(n)), log(l) {}
    // Entries read name:type, and for removals (type 0) the object's name is added, which requires
    // data to point at a SceneObject.
    int OnTrigger(int type, void* data) override {
        std::string entry = name + ":" + std::to_string(type);
        if (type == 0) {
            // The object must still be alive while the triggers hear of its removal.
            entry += ":" + dynamic_cast<Core::SceneObject*>(static_cast<Core::I3DObject*>(data))->GetName();
        }
        log.push_back(entry);
        if (action) {
            action();
        }
        return 0;
    }
    std::string name;
    std::vector<std::string>& log;
    std::function<void()> action;
};

class CoreEngineTest : public SeasimTest::WorldFixture {
protected:
    // The engine is a singleton that outlives the fixture, so the triggers must be unregistered
    // before they are destroyed.
    void TearDown() override {
        for (auto* t : {&a, &b, &c}) {
            engine.UnregisterAIMain(t);
        }
        WorldFixture::TearDown();
    }
    Core::CoreEngine& engine = Core::CoreEngine::Instance();
    std::vector<std::string> log;
    RecordingTrigger a{"a", log}, b{"b", log}, c{"c", log};
};

TEST_F(CoreEngineTest, FrameCallsTriggersInOrderAndAdvancesSimulatedTime) {
    engine.RegisterAIMain(&a);
    engine.RegisterAIMain(&b);
    engine.RegisterAIMain(&a);  // once only
    float seen = 0.0f;
    a.action = [&] { seen = static_cast<float>(Core::EngineClock::NowSeconds()); };
    engine.Tick(0.5f);
    EXPECT_EQ((std::vector<std::string>{"a:1", "b:1"}), log);
    EXPECT_FLOAT_EQ(0.5f, seen);  // the clock has moved before the triggers run
}

TEST_F(CoreEngineTest, RegistrationChangesDuringFrameTakeEffectSafely) {
    engine.RegisterAIMain(&a);
    engine.RegisterAIMain(&b);
    a.action = [&] {
        engine.UnregisterAIMain(&b);
        engine.RegisterAIMain(&c);
        a.action = nullptr;
    };
    engine.Tick(0.1f);
    // b is removed before its turn in the same frame and c is only added, so the frame calls a
    // alone.
    EXPECT_EQ((std::vector<std::string>{"a:1"}), log);  // b left, c waits for the next frame
    log.clear();
    engine.Tick(0.1f);
    EXPECT_EQ((std::vector<std::string>{"a:1", "c:1"}), log);
}

TEST_F(CoreEngineTest, RemovalTellsTriggersFirstAndClearsShipTargets) {
    engine.RegisterAIMain(&a);
    CoreHarbor::Ship* ship = AddShip("ship");
    Core::SceneObject* target = AddObject("target", {10, 0, 0});
    ship->SetTarget(target);
    EXPECT_TRUE(engine.RemoveObject(target));
    EXPECT_EQ((std::vector<std::string>{"a:0:target"}), log);
    EXPECT_EQ(nullptr, ship->Target());
    // Removing an object that is already gone returns false, and only the ship is left.
    EXPECT_FALSE(engine.RemoveObject(target));
    EXPECT_EQ(1u, engine.GetObjectCount());

    // A trigger may remove objects (even everything) while hearing of a removal.
    AddObject("crane");
    log.clear();
    a.action = [&] {
        a.action = nullptr;
        engine.RemoveAllObjects();
    };
    engine.RemoveObject(ship);
    // Removing the ship tells the trigger first, and the RemoveAllObjects it then calls removes
    // the crane, which reports its own removal; in the end no objects remain.
    EXPECT_EQ((std::vector<std::string>{"a:0:ship", "a:0:crane"}), log);
    EXPECT_EQ(0u, engine.GetObjectCount());
}

TEST_F(CoreEngineTest, ShipFollowsTargetAndReportsSpeedOverGround) {
    CoreHarbor::Ship* ship = AddShip("ship");
    auto actor = std::make_unique<Dynamics::Actor>();
    Dynamics::Component* motion = actor->AddComponent(Dynamics::DynamicsComponentType::Motion);
    ship->SetDynamics(std::move(actor));
    ship->SetFollowSpeed(10.0f);
    Core::SceneObject* target = AddObject("target", {0, 0, 25}, 0.4f);
    ship->SetTarget(target);

    engine.Tick(1.0f);
    // At follow speed 10 for one second the ship covers 10 of the 25 units along z and takes the
    // target's yaw of 0.4.
    EXPECT_NEAR(10.0, ship->GetRealPos().z, 1e-9);
    EXPECT_NEAR(0.4f, ship->GetRotYPR().x, 1e-6f);
    float speed = 0.0f;
    ASSERT_TRUE(motion->GetParameters().Get("SpeedOverGround", speed));
    EXPECT_FLOAT_EQ(10.0f, speed);
    engine.Tick(1.0f);
    engine.Tick(1.0f);
    // A third second would carry it to 30, but movement stops at the target's 25.
    EXPECT_NEAR(25.0, ship->GetRealPos().z, 1e-9);  // arrives, never overshoots

    ship->ResetTarget();
    // Dropping the target leaves the ship exactly at the target's position.
    EXPECT_EQ(ship->GetRealPos(), target->GetRealPos());
}

TEST_F(CoreEngineTest, TrackedVelocityMeasuresFrameMotion) {
    Core::SceneObject* object = AddObject("swimmer");
    object->EnableTrackingVelocity(true, 100.0f);
    for (int i = 0; i < 3; ++i) {
        object->Move({1.0f, 0, -0.5f});
        engine.Tick(0.5f);
    }
    // Each 0.5 s frame moves the object by (1, 0, -0.5), giving a measured velocity of (2, 0, -1).
    EXPECT_NEAR(2.0f, object->TrackedVelocity().x, 1e-5f);
    EXPECT_NEAR(-1.0f, object->TrackedVelocity().z, 1e-5f);
}

// The brute-force scan tests overlap in the x–z plane, with the query's second coordinate standing
// for z, and compares whole vectors, so the query must return matches in creation order and skip
// the plain object.
TEST_F(CoreEngineTest, BoxQueryMatchesBruteForceWhileEntitiesMove) {
    std::vector<Core::StaticMeshEntity*> entities;
    const auto coordinate = [] { return static_cast<double>(Core::EngineRandom::Next() % 2000) - 1000.0; };
    for (int i = 0; i < 60; ++i) {
        const float size = 1.0f + static_cast<float>(Core::EngineRandom::Next() % 150);
        const Core::BoundingBox box{{-size, -1, -size * 2}, {size, 1, size * 2}};
        const float yaw = static_cast<float>(Core::EngineRandom::Next() % 628) / 100.0f;
        if (i % 2 == 0) {
            entities.push_back(
                engine.Create<CoreHarbor::Buoy>("b", box, Vec3d{coordinate(), 0, coordinate()}, yaw));
        } else {
            entities.push_back(AddShip("s", {coordinate(), 0, coordinate()}, yaw, size * 4, size * 2));
        }
    }
    AddObject("not an entity");
    for (int round = 0; round < 40; ++round) {
        // Moving one entity each round checks that the query follows moved bounding boxes.
        entities[static_cast<std::size_t>(round) % entities.size()]->Move(
            {static_cast<float>(coordinate()) / 3, 0, static_cast<float>(coordinate()) / 3});
        const Vec2 center{static_cast<float>(coordinate()), static_cast<float>(coordinate())};
        const float half = static_cast<float>(Core::EngineRandom::Next() % 400);
        const Vec2 min = center - Vec2{half, half};
        const Vec2 max = center + Vec2{half, half};
        std::vector<Core::StaticMeshEntity*> expected;
        for (Core::StaticMeshEntity* e : entities) {
            const Core::BoundingBox bb = e->GetBoundingBox();
            if (bb.min.x <= max.x && bb.max.x >= min.x && bb.min.z <= max.y && bb.max.z >= min.y) {
                expected.push_back(e);
            }
        }
        std::vector<Core::StaticMeshEntity*> found;
        engine.GetStaticMeshEntitiesInBox(min, max, found);
        EXPECT_EQ(expected, found) << "round " << round;
    }
    // After removal a query over the whole range finds every other entity but not the removed one.
    engine.RemoveObject(entities.front());
    std::vector<Core::StaticMeshEntity*> found;
    engine.GetStaticMeshEntitiesInBox({-1e9f, -1e9f}, {1e9f, 1e9f}, found);
    EXPECT_EQ(entities.size() - 1, found.size());
    EXPECT_EQ(found.end(), std::find(found.begin(), found.end(), entities.front()));
}

}  // namespace
