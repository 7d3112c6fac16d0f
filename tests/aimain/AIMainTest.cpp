/*
 * Unit tests for AIMain and AIMainBase, run on the WorldFixture engine: trigger dispatch, adding,
 * finding and removing agents and the checks they log, priority areas, navigation-mesh notices,
 * engine registration and cleanup on destruction. TestMain records every Update time step and
 * every agent passed to OnRemoveAgent, and it can refuse one agent's removal, so the tests can
 * assert on call order as well as on results. Failures are checked through the exact lines of the
 * error log and the debug assertion count.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <memory>
#include <string>
#include <vector>

#include "Core/CoreEngine.h"
#include "Core/ErrorLog.h"
#include "aimain/AIMain.h"
#include "aimain/vessels/AgentConfigurationManager.h"
#include "support/WorldFixture.h"

namespace {

/// The spine only stores the mesh pointer, so any distinct address stands in for one here.
Core::NavMesh* StandInNavMesh() {
    // Static storage gives the same non-null, aligned address on every call.
    alignas(16) static unsigned char storage[16];
    return reinterpret_cast<Core::NavMesh*>(storage);
}

struct TestAgent : AIAgent<TestAgent> {
    static const char* ClassName() { return "TestAgent"; }
    // alive counts live instances so TearDown can check that every agent was deleted; initCount
    // shows that AddAgent calls Init exactly once.
    explicit TestAgent(Core::I3DObject* object) : AIAgent(object) { ++alive; }
    ~TestAgent() override { --alive; }
    void Init() override { ++initCount; }
    int initCount = 0;
    static inline int alive = 0;
};

struct OtherAgent : AIAgent<OtherAgent> {
    static const char* ClassName() { return "OtherAgent"; }
    using AIAgent::AIAgent;
};

struct TestMain : AIMain<TestAgent> {
    bool Update(float dt) override {
        updates.push_back(dt);
        return true;
    }
    // Records null in place of the agent when it is no longer listed at the hook, so a test
    // catches a hook that runs after removal.
    void OnRemoveAgent(AIAgentBase* agent) override {
        // Still listed while the hook runs.
        const bool listed = std::find(_agents.begin(), _agents.end(), agent) != _agents.end();
        removed.push_back(listed ? agent : nullptr);
    }
    void OnNavMeshSet() override { ++navMeshSets; }
    // Returns 3 for the refused agent without calling the base, so that RemoveAllAgents meets a
    // failure.
    int RemoveAgent(AIAgentBase* agent) override {
        return refused && agent == refused ? 3 : AIMain::RemoveAgent(agent);
    }

    std::vector<float> updates;
    std::vector<AIAgentBase*> removed;
    int navMeshSets = 0;
    AIAgentBase* refused = nullptr;
};

struct OtherMain : AIMain<OtherAgent> {
    bool Update(float) override { return true; }
};

/// Builds agents of the wrong class.
struct MisbuildingMain : TestMain {
    // AddAgent's class check rejects the OtherAgent and logs "!castedAgent".
    AIAgentBase* CreateAgent(Core::I3DObject* object, const int*) override { return new OtherAgent(object); }
};

class AIMainTest : public SeasimTest::WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        main = std::make_unique<TestMain>();
        // AddAgent fails without a mesh (see FailedAddsLogTheirChecksAndAddNothing), so every
        // fixture main gets one.
        main->SetNavMesh(StandInNavMesh());
        ship = AddObject("ship");
        boat = AddObject("boat");
    }
    void TearDown() override {
        // The main is destroyed first, which deletes its agents, so the count below can be checked
        // after the world's teardown.
        main.reset();
        WorldFixture::TearDown();
        EXPECT_EQ(0, TestAgent::alive);
    }
    TestAgent* Add(Core::I3DObject* object) {
        return static_cast<TestAgent*>(main->AddAgent(object, nullptr));
    }

    std::unique_ptr<TestMain> main;
    Core::SceneObject* ship = nullptr;
    Core::SceneObject* boat = nullptr;
};

TEST_F(AIMainTest, TriggerProtocol) {
    TestAgent* agent = Add(ship);
    float dt = 0.25f;
    // Fields in order: trigger type, data, expected result, expected number of Update calls so
    // far, and agents left.
    struct Case {
        int type;
        void* data;
        int result;
        std::size_t updates;
        unsigned agents;
    };
    // As the cases assert: type 1 with a float time step calls Update, and with null does nothing;
    // type 0 with an object removes that object's agents (boat has none), and with null does
    // nothing; types 2 and -1 return 3. Update calls and agent counts carry over from row to row.
    const Case cases[] = {
        {1, nullptr, 0, 0, 1},
        {0, nullptr, 0, 0, 1},
        {2, &dt, 3, 0, 1},
        {-1, ship, 3, 0, 1},
        {1, &dt, 0, 1, 1},
        {0, static_cast<Core::I3DObject*>(boat), 0, 1, 1},
        {0, static_cast<Core::I3DObject*>(ship), 0, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(c.result, main->OnTrigger(c.type, c.data));
        EXPECT_EQ(c.updates, main->updates.size());
        EXPECT_EQ(c.agents, main->GetAgentsCount());
    }
    // The only Update call received the 0.25 stored in dt.
    EXPECT_FLOAT_EQ(0.25f, main->updates.at(0));
    EXPECT_EQ((std::vector<AIAgentBase*>{agent}), main->removed);
}

TEST_F(AIMainTest, AddFindAndRemoveKeepInsertionOrder) {
    TestAgent* first = Add(ship);
    TestAgent* other = Add(boat);
    // A second agent on ship, to show that lookup and removal handle several agents on one object.
    TestAgent* second = Add(ship);
    ASSERT_NE(nullptr, second);
    EXPECT_EQ(main.get(), second->GetAIMain());
    EXPECT_EQ(1, second->initCount);
    EXPECT_EQ(3u, main->GetAgentsCount());
    EXPECT_EQ(second, main->AtAgent(2));
    // Lookup by object returns the earliest-added agent of that object.
    EXPECT_EQ(first, main->GetAgentBy3DObject(ship));
    EXPECT_EQ(nullptr, main->GetAgentBy3DObject(nullptr));

    // The engine removing the object takes every agent of it, the others keep their order.
    Core::CoreEngine::Instance().RemoveObject(ship);
    // Both ship agents reach OnRemoveAgent in insertion order, while they are still listed.
    EXPECT_EQ((std::vector<AIAgentBase*>{first, second}), main->removed);
    ASSERT_EQ(1u, main->GetAgentsCount());
    EXPECT_EQ(other, main->AtAgent(0));
    EXPECT_EQ(0, main->RemoveAgent(other));
    EXPECT_EQ(0u, main->GetAgentsCount());
    EXPECT_EQ(0, Core::DebugAssert::Count());
}

TEST_F(AIMainTest, AgentsOfOtherMainsOrNoMainAreRefusedUntouched) {
    TestMain otherMain;
    otherMain.SetNavMesh(StandInNavMesh());
    AIAgentBase* foreign = otherMain.AddAgent(boat, nullptr);
    OtherMain otherClassMain;
    otherClassMain.SetNavMesh(StandInNavMesh());
    AIAgentBase* otherClass = otherClassMain.AddAgent(boat, nullptr);
    // A TestAgent in no main; it is destroyed at the end of the scope, which keeps the alive count
    // balanced.
    TestAgent loose(boat);
    Add(ship);
    // Clears the setup's log lines so only RemoveAgent's lines are compared.
    Core::ErrorLog::Clear();

    EXPECT_EQ(3, main->RemoveAgent(foreign));
    EXPECT_EQ(0, Core::DebugAssert::Count());  // no assertion for another main's agent
    EXPECT_EQ(3, main->RemoveAgent(otherClass));
    EXPECT_EQ(3, main->RemoveAgent(&loose));
    EXPECT_EQ(3, main->RemoveAgent(nullptr));
    EXPECT_EQ(1u, main->GetAgentsCount());
    EXPECT_EQ(1u, otherMain.GetAgentsCount());
    EXPECT_EQ(1u, otherClassMain.GetAgentsCount());
    EXPECT_TRUE(main->removed.empty());
    // Four log lines but three assertions: the same-class agent of another main is logged without
    // an assertion, and the other three are logged and asserted.
    EXPECT_EQ(3, Core::DebugAssert::Count());
    const std::vector<std::string> expected = {
        "AIMain<class TestAgent>::RemoveAgent().NotMatchingAIMain!",
        "AIMain<class TestAgent>::RemoveAgent().castedAgent && castedAgent->_aiMain",
        "AIMain<class TestAgent>::RemoveAgent().castedAgent && castedAgent->_aiMain",
        "AIMain<class TestAgent>::RemoveAgent().castedAgent && castedAgent->_aiMain",
    };
    EXPECT_EQ(expected, LogLines());
}

TEST_F(AIMainTest, FailedAddsLogTheirChecksAndAddNothing) {
    TestMain noMesh;
    MisbuildingMain misbuilding;
    misbuilding.SetNavMesh(StandInNavMesh());
    Core::ErrorLog::Clear();
    Core::DebugAssert::ResetCount();

    // Each failed AddAgent logs its own check and then "agent": three failed adds plus one
    // out-of-range AtAgent give 7 lines and 7 assertions.
    EXPECT_EQ(nullptr, noMesh.AddAgent(ship, nullptr));
    EXPECT_EQ(nullptr, main->AddAgent(nullptr, nullptr));
    EXPECT_EQ(nullptr, misbuilding.AddAgent(ship, nullptr));
    EXPECT_EQ(0u, noMesh.GetAgentsCount() + main->GetAgentsCount() + misbuilding.GetAgentsCount());
    EXPECT_EQ(nullptr, main->AtAgent(0));
    const std::vector<std::string> expected = {
        "AIMain<class TestAgent>::AddAgent().!NavMesh",
        "AIMain<class TestAgent>::AddAgent().agent",
        "AIMain<class TestAgent>::AddAgent().object",
        "AIMain<class TestAgent>::AddAgent().agent",
        "AIMain<class TestAgent>::AddAgent().!castedAgent",
        "AIMain<class TestAgent>::AddAgent().agent",
        "AIMain<class TestAgent>::AtAgent().index<GetAgentsCount()",
    };
    EXPECT_EQ(expected, LogLines());
    EXPECT_EQ(7, Core::DebugAssert::Count());
}

TEST_F(AIMainTest, RemoveAllAgentsStopsAtFirstFailure) {
    TestAgent* first = Add(ship);
    TestAgent* second = Add(boat);
    TestAgent* third = Add(ship);
    main->refused = second;
    Core::ErrorLog::Clear();
    // Removes first, then meets the refused second agent at position 0, logs that position and
    // returns 1; the rest stay in order and no assertion is raised.
    EXPECT_EQ(1, main->RemoveAllAgents());
    EXPECT_EQ((std::vector<AIAgentBase*>{first}), main->removed);
    ASSERT_EQ(2u, main->GetAgentsCount());
    EXPECT_EQ(second, main->AtAgent(0));
    EXPECT_EQ(third, main->AtAgent(1));
    EXPECT_EQ((std::vector<std::string>{"AIMain<class TestAgent>::RemoveAllAgents().RemoveAgent(0)"}),
              LogLines());
    EXPECT_EQ(0, Core::DebugAssert::Count());
    main->refused = nullptr;
    // Once nothing is refused, the same call empties the main.
    EXPECT_EQ(0, main->RemoveAllAgents());
    EXPECT_EQ(0u, main->GetAgentsCount());
}

TEST_F(AIMainTest, PriorityAreasClampAndGoWithTheirObject) {
    struct Case {
        float radius;
        int priority;
        float storedRadius;
        int storedPriority;
    };
    // Radius is clamped to 0..FLT_MAX and priority to 0..100: -5 and 250 store 0 and 100, -3
    // stores 0, and an infinite radius stores FLT_MAX.
    const Case cases[] = {{-5.0f, 250, 0.0f, 100}, {12.5f, -3, 12.5f, 0}, {INFINITY, 42, FLT_MAX, 42}};
    for (const Case& c : cases) {
        EXPECT_EQ(0, main->AddPriorityArea(ship, c.radius, c.priority));
        const PriorityArea* area = main->AtPriorityArea(main->GetPriorityAreasCount() - 1);
        EXPECT_EQ(c.storedRadius, area->radius);
        EXPECT_EQ(c.storedPriority, area->priority);
    }
    // A null object is refused with 3.
    EXPECT_EQ(3, main->AddPriorityArea(nullptr, 1.0f, 1));
    EXPECT_EQ(0, main->AddPriorityArea(boat, 1.0f, 1));
    EXPECT_EQ(4u, main->GetPriorityAreasCount());

    // One call removes all three areas of ship, so the second call finds none and returns 3.
    EXPECT_EQ(0, main->RemovePriorityAreaOfObject(ship));
    EXPECT_EQ(3, main->RemovePriorityAreaOfObject(ship));
    ASSERT_EQ(1u, main->GetPriorityAreasCount());
    EXPECT_EQ(boat, main->AtPriorityArea(0)->object);

    Core::ErrorLog::Clear();
    EXPECT_EQ(nullptr, main->AtPriorityArea(1));
    EXPECT_EQ((std::vector<std::string>{"AIMainBase::AtPriorityArea().index < GetPriorityAreasCount()"}),
              LogLines());

    // No pointer to a removed object survives in the main.
    main->SetParentObject(boat);
    Core::CoreEngine::Instance().RemoveObject(boat);
    // Both boat's priority area and the parent pointer set just above are dropped.
    EXPECT_EQ(0u, main->GetPriorityAreasCount());
    EXPECT_EQ(nullptr, main->GetParentObject());
}

TEST_F(AIMainTest, SetNavMeshNotifiesEveryTime) {
    const int before = main->navMeshSets;
    // Setting the same mesh twice still notifies twice.
    main->SetNavMesh(StandInNavMesh());
    main->SetNavMesh(StandInNavMesh());
    EXPECT_EQ(before + 2, main->navMeshSets);
    Core::ErrorLog::Clear();
    // A null mesh is also stored and notified, with one log line.
    main->SetNavMesh(nullptr);
    EXPECT_EQ(nullptr, main->GetNavMesh());
    EXPECT_EQ(before + 3, main->navMeshSets);
    EXPECT_EQ((std::vector<std::string>{"AIMainBase::SetNavMesh().navMesh"}), LogLines());
}

TEST_F(AIMainTest, EngineDrivesMainUntilItIsDestroyed) {
    Core::CoreEngine& engine = Core::CoreEngine::Instance();
    Add(ship);
    Add(boat);
    // The main is registered with the engine, and an engine tick reaches Update with its time
    // step.
    EXPECT_TRUE(engine.IsRegistered(main.get()));
    engine.Tick(0.5f);
    EXPECT_EQ((std::vector<float>{0.5f}), main->updates);

    const Core::ITrigger* trigger = main.get();
    // Destroying the main deletes its agents and unregisters it from the engine.
    main.reset();
    EXPECT_EQ(0, TestAgent::alive);
    EXPECT_FALSE(engine.IsRegistered(trigger));
    engine.Tick(0.5f);  // nothing left to call
}

/// A configuration store that counts how many of its kind are alive.
struct CountedConfigurations : AgentConfigurationManager {
    CountedConfigurations() { ++alive; }
    ~CountedConfigurations() override { --alive; }
    void InitializeKeys() override {}
    void CreateDefaultConfigurations() override {}
    static inline int alive = 0;
};

TEST_F(AIMainTest, AMainDeletesItsConfigurationStore) {
    // The main takes ownership of a store assigned to configurationManager.
    main->configurationManager = new CountedConfigurations();
    ASSERT_EQ(1, CountedConfigurations::alive);
    main.reset();
    EXPECT_EQ(0, CountedConfigurations::alive);
}

TEST_F(AIMainTest, AgentWithoutObjectIsReported) {
    Core::ErrorLog::Clear();
    // Constructing an agent without an object logs one check; its getters then return null, zero
    // or false.
    const TestAgent agent(nullptr);
    EXPECT_EQ((std::vector<std::string>{"AIAgentBase::AIAgentBase()._object"}), LogLines());
    EXPECT_EQ(nullptr, agent.GetPathFollower());
    EXPECT_FALSE(agent.CanUsePoint({}));
    EXPECT_EQ(0.0f, agent.GetRADSize());
    EXPECT_EQ(nullptr, agent.GetAIMain());
}

TEST_F(AIMainTest, DeployerDefaultsOfAMain) {
    // A main with no deployer areas reports every point free, a zero focus, no deployer agents and
    // null at index 0.
    EXPECT_TRUE(main->IsPointFree({1, 2, 3}));
    EXPECT_EQ(OrloMathLib::Vec3{}, main->GetFocusPosition());
    EXPECT_EQ(0u, main->GetRADAgentsCount());
    EXPECT_EQ(nullptr, main->AtRADAgent(0));
}

}  // namespace
