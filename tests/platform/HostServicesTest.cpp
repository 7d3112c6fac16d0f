/*
 * Exercises host services through the shared world fixture. It covers components being linked to
 * an entity and told of it, a height lookup that falls back to the engine's height field, and a
 * scenario mapping scene objects to integer ids. It also covers a horizontal location grid, and
 * dynamics parameters held in designs alongside a once-only logger. The height-field and logger
 * tests change process-wide singletons.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Core/CoreEngine.h"
#include "Core/EntityBase.h"
#include "Core/HeightField.h"
#include "Core/HeightLookupComponent.h"
#include "Core/LocationGrid.h"
#include "Core/Scenario.h"
#include "Core/SceneObject.h"
#include "Dynamics/Actor.h"
#include "Dynamics/ObjectManager.h"
#include "Dynamics/Util.h"
#include "support/WorldFixture.h"

namespace {

using OrloMathLib::Vec2;
using OrloMathLib::Vec3;

/// Entity that records link notifications and keeps a pointer only while linked.
struct LinkWatcher : Core::EntityBase {
    // Only height-lookup components are remembered; other components, such as counters, are
    // ignored.
    void OnLinked(Core::Component* c) override {
        if (auto* lookup = dynamic_cast<Core::HeightLookupComponent*>(c)) {
            linked = lookup;
        }
    }
    // Clears the pointer only when that same component is detached, so the watcher never keeps a
    // removed lookup.
    void OnUnlinked(Core::Component* c) override {
        if (c == linked) {
            linked = nullptr;
        }
    }
    Core::HeightLookupComponent* linked = nullptr;
};

struct CountingComponent : Core::Component {
    void Update(float dt) override { total += dt; }
    float total = 0.0f;
};

class HostServicesTest : public SeasimTest::WorldFixture {};

TEST_F(HostServicesTest, EntityLinksUpdatesAndUnlinksComponents) {
    LinkWatcher entity;
    auto* lookup = new Core::HeightLookupComponent;
    auto* counter = new CountingComponent;
    entity.AddComponent(lookup);
    entity.AddComponent(counter);
    EXPECT_EQ(lookup, entity.linked);
    EXPECT_EQ(&entity, lookup->GetOwner());
    // The step reaches the counter through the entity's Update, so its total becomes 0.25.
    EXPECT_TRUE(entity.Update(0.25f));
    EXPECT_FLOAT_EQ(0.25f, counter->total);
    EXPECT_TRUE(entity.RemoveComponent(lookup));
    EXPECT_EQ(nullptr, entity.linked);
    EXPECT_FALSE(entity.RemoveComponent(lookup));
}

TEST_F(HostServicesTest, HeightLookupReadsEngineWaterUnlessGivenAField) {
    Core::HeightLookupComponent lookup;
    EXPECT_EQ(nullptr, lookup.AtHeightField());
    const Core::HeightField flat;
    EXPECT_EQ(0.0f, flat.GetHeight({12, -7}));

    Core::HeightField swell(1.5f, 100.0f, {1, 0});
    Core::CoreEngine::Instance().SetHeightField(&swell);
    ASSERT_EQ(&swell, lookup.AtHeightField());
    EXPECT_NEAR(0.0f, swell.GetHeight({0, 0}), 1e-6f);
    // The swell reaches its 1.5 crest where x is a quarter of the 100 m wavelength; z has no
    // effect because the direction is (1, 0).
    EXPECT_NEAR(1.5f, swell.GetHeight({25, 40}), 1e-5f);  // quarter wavelength along the swell
    Core::CoreEngine::Instance().Tick(1.0f);              // the swell travels with time
    EXPECT_GT(std::fabs(swell.GetHeight({25, 40}) - 1.5f), 0.01f);
}

TEST_F(HostServicesTest, ScenarioMapsObjectsToIdsAndBack) {
    Core::Scenario scenario;
    Core::SceneObject* a = AddObject("a");
    Core::SceneObject* b = AddObject("b");
    // Add hands out ids in order and gives an object already present its existing id back.
    EXPECT_EQ(0, scenario.Add(a));
    EXPECT_EQ(1, scenario.Add(b));
    EXPECT_EQ(0, scenario.Add(a));
    EXPECT_EQ(1, scenario.GetEntityID(b));
    EXPECT_EQ(static_cast<Core::ScenarioSupport*>(a), scenario.GetEntity(0));
    scenario.Remove(a);
    EXPECT_EQ(-1, scenario.GetEntityID(a));
    Core::CoreEngine::Instance().RemoveObject(b);  // no dangling entry is left behind
    EXPECT_EQ(nullptr, scenario.GetEntity(1));
    for (const int id : {0, -1, 2}) {
        EXPECT_EQ(nullptr, scenario.GetEntity(id)) << id;
    }
    EXPECT_EQ(-1, scenario.GetEntityID(nullptr));
}

TEST_F(HostServicesTest, LocationGridMarksHorizontalCells) {
    Core::LocationGrid grid(2.0f);
    // With 2 m cells, both (0.5, 0.5) and (1.9, 1.0) fall in cell (0, 0), while x = -0.1 lies in
    // the cell to its left.
    EXPECT_TRUE(grid.Add({0.5f, 10, 0.5f}));
    EXPECT_FALSE(grid.Add({1.9f, -3, 1.0f}));  // same cell, height ignored
    EXPECT_TRUE(grid.Contains({0.1f, 0, 1.99f}));
    EXPECT_FALSE(grid.Contains({-0.1f, 0, 0.5f}));
    // Coordinates of 1e30 divided by the 2 m cell size are far outside integer range, yet the
    // point is still stored as a second cell.
    EXPECT_TRUE(grid.Add({1e30f, 0, -1e30f}));  // far-off points stay valid keys
    EXPECT_EQ(2u, grid.GetCellCount());
}

TEST_F(HostServicesTest, DynamicsParametersLiveInComponentsDesignsAndLogger) {
    Dynamics::ComponentDesign design;
    design.GetParameterContainer().Set("Damage", 0.25f);
    Dynamics::Actor actor;
    Dynamics::Component* damage = actor.AddComponent(Dynamics::DynamicsComponentType::Damage);
    damage->GetInstanceDesign().SetDesign(&design);
    EXPECT_EQ(damage, actor.GetFirstComponentOfBase(Dynamics::DynamicsComponentType::Damage));
    EXPECT_EQ(nullptr, actor.GetFirstComponentOfBase(Dynamics::DynamicsComponentType::Motion));

    float value = -1.0f;
    // The value lives only in the design: neither the component's own parameters nor its instance
    // design's lookup see it, and only the design's container returns 0.25.
    EXPECT_FALSE(damage->GetParameters().Get("Damage", value));
    EXPECT_FALSE(damage->GetInstanceDesign().GetParameterValue("Damage", value));
    EXPECT_TRUE(damage->GetInstanceDesign().GetDesign()->GetParameterContainer().Get("Damage", value));
    EXPECT_FLOAT_EQ(0.25f, value);
    Dynamics::Util::SetToDefault(value);
    EXPECT_EQ(0.0f, value);

    Dynamics::Logger& logger = Dynamics::ObjectManager::Singleton().GetLogger();
    // The logger belongs to the object-manager singleton, so it is cleared before and after to
    // keep other tests' messages out.
    logger.Clear();
    // LogMsgOnce returns true only the first time a message is logged, and it keeps a single copy.
    EXPECT_TRUE(logger.LogMsgOnce("missing"));
    EXPECT_FALSE(logger.LogMsgOnce("missing"));
    EXPECT_EQ(1u, logger.GetMessages().size());
    logger.Clear();
}

}  // namespace
