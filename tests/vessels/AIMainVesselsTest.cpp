/*
 * Tests the vessel main's scheduling and bookkeeping. RecordingMain replaces each agent it creates
 * with a RecordingVessel that writes into the main's shared journal, so a test can read back the
 * order of the Pre, Update, LOD and Post stages. In the frames shown, every agent gets Pre, one
 * scheduled agent gets a full Update, then every agent gets Post. After the last agent comes a
 * cycle-start frame that runs LOD for every agent instead of an Update. Further tests cover
 * configuration lookup, encounter refresh and removal, the free-point test, focus, stored text,
 * creation by type and engine ticks.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Core/CoreEngine.h"
#include "aimain/vessels/AgentConfiguration.h"
#include "main/AIMainTypes.h"
#include "vessels/VesselTestWorld.h"

namespace {

using OrloMathLib::Vec3;
using VesselTest::VesselWorld;

/// A vessel that writes every stage it runs into a shared journal.
class RecordingVessel : public AIAgentVessel {
public:
    // Holds the journal by reference, so the RecordingMain that owns it must outlive the vessel.
    RecordingVessel(Core::I3DObject* object, AgentConfiguration* fromConfiguration,
                    std::vector<std::string>& journal, std::string name)
        : AIAgentVessel(object, fromConfiguration), _journal(journal), _name(std::move(name)) {}

    bool Update(float dt) override {
        _journal.push_back("Update " + _name);
        return AIAgentVessel::Update(dt);
    }
    void PreUpdate(float dt) override {
        _journal.push_back("Pre " + _name);
        AIAgentVessel::PreUpdate(dt);
    }
    void PostUpdate(float dt) override {
        _journal.push_back("Post " + _name);
        AIAgentVessel::PostUpdate(dt);
    }
    void UpdateLOD() override {
        _journal.push_back("LOD " + _name);
        AIAgentVessel::UpdateLOD();
    }

private:
    std::vector<std::string>& _journal;
    std::string _name;
};

/// A vessel main whose agents record their stages.
class RecordingMain : public AIMainVessels {
public:
    AIAgentBase* CreateAgent(Core::I3DObject* object, const int* typeData) override {
        // Letting the base create the agent first keeps its configuration lookup, including the
        // null return for an unknown id.
        AIAgentBase* created = AIMainVessels::CreateAgent(object, typeData);
        if (!created) {
            return nullptr;
        }
        AgentConfiguration* configuration = static_cast<AIAgentVessel*>(created)->GetConfiguration();
        // Only the configuration is taken before the base's agent is deleted. The name is the
        // agent count read during creation, and the tests expect 0, 1, 2 in adding order.
        delete created;
        return new RecordingVessel(object, configuration, journal, std::to_string(GetAgentsCount()));
    }
    /// The full updates recorded since the last call, in order.
    std::vector<std::string> TakeFullUpdates() {
        std::vector<std::string> updates;
        for (const std::string& entry : journal) {
            // rfind at position 0 is a prefix test, and substr(7) drops "Update ". Clearing the
            // journal afterwards also drops the Pre, Post and LOD entries.
            if (entry.rfind("Update ", 0) == 0) {
                updates.push_back(entry.substr(7));
            }
        }
        journal.clear();
        return updates;
    }

    std::vector<std::string> journal;
};

class AIMainVesselsTest : public VesselWorld {
protected:
    void SetUp() override {
        VesselWorld::SetUp();
        recording = std::make_unique<RecordingMain>();
        recording->SetNavMesh(VesselTest::StandInNavMesh());
    }
    void TearDown() override {
        // Reset first, so the recording main and its agents go before VesselWorld tears down the
        // engine's objects.
        recording.reset();
        VesselWorld::TearDown();
    }
    void AddRecorded(int count, int configurationId = VesselConfigurationId::Normal) {
        for (int i = 0; i < count; ++i) {
            // Built by appending: GCC 12 at -O3 misreads `"r" + std::to_string(i)` as an overlapping copy.
            std::string name = "r";
            name += std::to_string(i);
            // Objects stand 500 m apart in x, and the configuration id is passed by pointer as the
            // type data. The journal is cleared afterwards so tests see only frame stages.
            recording->AddAgent(AddObject(name, {i * 500.0, 0.0, 0.0}), &configurationId);
        }
        recording->journal.clear();
    }

    std::unique_ptr<RecordingMain> recording;
};

using Updates = std::vector<std::string>;

TEST_F(AIMainVesselsTest, CreatesAgentsFromConfigurations) {
    const int unknown = 7;
    // Id 7 gives no agent and one log line. This first request also creates the three built-in
    // configurations.
    EXPECT_EQ(nullptr, main->AddAgent(AddObject("a"), &unknown));
    EXPECT_EQ(0u, main->GetAgentsCount());
    ASSERT_FALSE(LogLines().empty());
    EXPECT_EQ("AIMainVessels :: NewAgent - Config id 7 does not exist", LogLines().front());
    // The built-in configurations exist now, and only once.
    EXPECT_EQ(3u, main->GetVesselConfigurationManager()->GetConfigurations().size());

    // Null type data selects the Normal configuration.
    auto* normal = static_cast<AIAgentVessel*>(main->AddAgent(AddObject("b"), nullptr));
    ASSERT_NE(nullptr, normal);
    EXPECT_EQ("Normal", normal->GetConfiguration()->GetName());
    const int player = VesselConfigurationId::Player;
    auto* observed = static_cast<AIAgentVessel*>(main->AddAgent(AddObject("c"), &player));
    ASSERT_NE(nullptr, observed);
    EXPECT_EQ("Player", observed->GetConfiguration()->GetName());
    EXPECT_EQ(3u, main->GetVesselConfigurationManager()->GetConfigurations().size());
    EXPECT_EQ("AIMainVessels: agents: 2 updated #: 0", main->GetDebugStatus());
}

TEST_F(AIMainVesselsTest, SchedulesOneFullUpdatePerFrameAndACycleStart) {
    AddRecorded(3);
    std::vector<Updates> frames;
    // With three agents and 0.02 s frames, frames 0 to 2 fully update agents 0, 1 and 2. Frame 3
    // is the cycle start with no full update, and frame 4 begins again at agent 0, leaving agent 1
    // next. A cycle therefore lasts agents + 1 frames.
    for (int frame = 0; frame < 5; ++frame) {
        recording->Update(0.02f);
        frames.push_back(recording->TakeFullUpdates());
    }
    EXPECT_EQ((std::vector<Updates>{{"0"}, {"1"}, {"2"}, {}, {"0"}}), frames);
    EXPECT_EQ(1u, recording->nextScheduledAgent);
}

TEST_F(AIMainVesselsTest, StagesOfAFrameRunInOrder) {
    AddRecorded(2);
    // Pre and Post run for both agents, Update only for the scheduled agent 0.
    recording->Update(0.02f);
    EXPECT_EQ((std::vector<std::string>{"Pre 0", "Pre 1", "Update 0", "Post 0", "Post 1"}),
              recording->journal);
    recording->journal.clear();
    recording->Update(0.02f);
    recording->journal.clear();
    // The cycle start: levels of detail for all, no full update.
    recording->Update(0.02f);
    EXPECT_EQ((std::vector<std::string>{"Pre 0", "Pre 1", "LOD 0", "LOD 1", "Post 0", "Post 1"}),
              recording->journal);
    EXPECT_EQ(0u, recording->nextScheduledAgent);
}

TEST_F(AIMainVesselsTest, LongFramesUpdateEveryAgentShortOnesTouchNothing) {
    AddRecorded(3);
    // A 1.0 s frame still updates only the scheduled agent, but a 1.5 s frame updates all three,
    // and the schedule still advances to agent 1.
    recording->Update(1.0f);
    EXPECT_EQ((Updates{"0"}), recording->TakeFullUpdates());
    recording->Update(1.5f);
    EXPECT_EQ((Updates{"0", "1", "2"}), recording->TakeFullUpdates());
    EXPECT_EQ(1u, recording->nextScheduledAgent);
    // A near-zero frame runs no stage at all, not even Pre.
    recording->Update(0.0000009f);
    EXPECT_TRUE(recording->journal.empty());
}

TEST_F(AIMainVesselsTest, EveryFrameAgentUpdatesOnceEvenWhenScheduled) {
    VesselAgentConfigurationManager* manager = recording->GetVesselConfigurationManager();
    manager->CreateDefaultConfigurations();
    manager->AddConfiguration(new AgentConfiguration("Eager", manager, 5));
    manager->GetConfiguration(5)->SetBool(VesselKey::DoUpdateEveryFrame, true);
    // Agent 0 uses the every-frame configuration 5 and agent 1 uses Normal. In frame 0 agent 0 is
    // both scheduled and every-frame, yet it appears once.
    AddRecorded(1, 5);
    const int normal = VesselConfigurationId::Normal;
    recording->AddAgent(AddObject("n"), &normal);
    recording->journal.clear();
    std::vector<Updates> frames;
    for (int frame = 0; frame < 3; ++frame) {
        recording->Update(0.02f);
        frames.push_back(recording->TakeFullUpdates());
    }
    // Frame 0: agent 0 scheduled (once); frame 1: agent 0 every frame, agent 1 scheduled;
    // frame 2: cycle start, agent 0 every frame.
    EXPECT_EQ((std::vector<Updates>{{"0"}, {"0", "1"}, {"0"}}), frames);
}

TEST_F(AIMainVesselsTest, RefreshesEveryPairInNestingOrderAtTheCycleStart) {
    VesselTest::ScriptedEncounterTable* table = InstallEncounterTable();
    AIAgentVessel* a = AddVesselAt("a", 0.0f, 0.0f, 0.0f);
    AIAgentVessel* b = AddVesselAt("b", 500.0f, 0.0f, 0.0f);
    AIAgentVessel* c = AddVesselAt("c", 1000.0f, 0.0f, 0.0f);
    // With three agents the first three frames are scheduled updates and no pair is refreshed. The
    // fourth frame is the cycle start, which refreshes each pair once, later agent first.
    for (int frame = 0; frame < 3; ++frame) {
        main->Update(0.02f);
    }
    EXPECT_TRUE(table->refreshed.empty());
    main->Update(0.02f);
    using Pair = std::pair<AIAgentVessel*, AIAgentVessel*>;
    EXPECT_EQ((std::vector<Pair>{{b, a}, {c, a}, {c, b}}), table->refreshed);

    // A removed vessel's encounters end with it.
    table->Pair(a, b);
    // RemoveAgent returns 0, the table records b as removed, and a is left with no partners.
    EXPECT_EQ(0, main->RemoveAgent(b));
    EXPECT_EQ((std::vector<AIAgentVessel*>{b}), table->removed);
    std::vector<AIAgentVessel*> partners;
    main->GetEncounterPartners(a, partners);
    EXPECT_TRUE(partners.empty());
}

TEST_F(AIMainVesselsTest, PositionTestKeepsClearOfVessels) {
    AIAgentVessel* small = AddVesselAt("small", 0.0f, 0.0f, 0.0f);
    small->GetTypeRecord()->SetLength(20.0f);
    // The clear radius is twice the length with a floor of 150. A 20 m vessel gets 150, so 100 m
    // away is taken while exactly 150 m counts as free. A 100 m vessel gets 200.
    EXPECT_FALSE(main->IsPointFree(Vec3{100.0f, 0.0f, 0.0f}));  // floor 150
    EXPECT_TRUE(main->IsPointFree(Vec3{0.0f, 50.0f, 150.0f}));  // exactly the radius, height ignored
    small->GetTypeRecord()->SetLength(100.0f);
    EXPECT_FALSE(main->IsPointFree(Vec3{180.0f, 0.0f, 0.0f}));  // twice the length: 200
    EXPECT_TRUE(main->IsPointFree(Vec3{200.0f, 0.0f, 0.0f}));
}

TEST_F(AIMainVesselsTest, FocusIsTheFirstPlayerVesselAndAgentsAreOfferedToTheDeployer) {
    // With no vessels the focus is the origin. It then takes the first player's position (x 40, z
    // 30) and ignores both the normal vessel and the second player.
    EXPECT_EQ(Vec3{}, main->GetFocusPosition());
    AIAgentVessel* normal = AddVesselAt("normal", 10.0f, 0.0f, 0.0f);
    AddVesselAt("player", 40.0f, 30.0f, 0.0f, VesselConfigurationId::Player);
    AddVesselAt("second player", 90.0f, 30.0f, 0.0f, VesselConfigurationId::Player);
    EXPECT_EQ((Vec3{40.0f, 0.0f, 30.0f}), main->GetFocusPosition());
    // The deployer is offered all three agents in adding order, and index 3, one past the end,
    // gives nullptr.
    EXPECT_EQ(3u, main->GetRADAgentsCount());
    EXPECT_EQ(static_cast<RADAgent*>(normal), main->AtRADAgent(0));
    EXPECT_EQ(nullptr, main->AtRADAgent(3));
}

TEST_F(AIMainVesselsTest, ConfigurationsTravelWithTheMainsStoredText) {
    AddVesselAt("v", 0.0f, 0.0f, 0.0f);
    VesselAgentConfigurationManager* manager = main->GetVesselConfigurationManager();
    manager->GetConfiguration(VesselConfigurationId::Normal)->SetBool(VesselKey::DoLODCheck, true);
    manager->GetConfiguration(VesselConfigurationId::Autopilot)
        ->SetFloat(VesselKey::AutopilotMinShoreDistance, 42.0f);
    std::string text;
    // The exported text opens with the configurations, including the changed DoLODCheck of Normal.
    EXPECT_EQ(0, main->Export(CustomEnums::SerializerFlag_Standard, text, 0));
    EXPECT_EQ(
        0u, text.find(
                "<AIMainBase>\n\t<AgentConfigurations>\n\t\t<AIAgentConfiguration Name=\"Normal\" ID=\"0\">\n"
                "\t\t\t<DoLODCheck>true</DoLODCheck>"));

    // Read into a fresh main before its first agent: the stored configurations are the ones used.
    AIMainVessels restored;
    restored.SetNavMesh(VesselTest::StandInNavMesh());
    // Importing before any agent replaces the built-ins rather than adding to them: the Autopilot
    // agent reads the stored 42, and the count stays 3.
    EXPECT_EQ(0, restored.Import(CustomEnums::SerializerFlag_Standard, text));
    const int autopilot = VesselConfigurationId::Autopilot;
    auto* vessel = static_cast<AIAgentVessel*>(restored.AddAgent(AddObject("w"), &autopilot));
    ASSERT_NE(nullptr, vessel);
    EXPECT_FLOAT_EQ(42.0f, vessel->GetAutopilotMinShoreDistance());
    EXPECT_TRUE(vessel->GetThrowAutopilotEvents());
    EXPECT_EQ(3u, restored.GetVesselConfigurationManager()->GetConfigurations().size());
}

TEST_F(AIMainVesselsTest, ScriptsCreateTheVesselMainByItsType) {
    // The main is created from its type number and registered with the engine; the unique_ptr
    // deletes it at the end of the test.
    std::unique_ptr<AIMainBase> created(
        AIMainTypes::Create(static_cast<int>(CustomEnums::AIMainType::Vessels)));
    ASSERT_NE(nullptr, dynamic_cast<AIMainVessels*>(created.get()));
    EXPECT_TRUE(Core::CoreEngine::Instance().IsRegistered(created.get()));
}

TEST_F(AIMainVesselsTest, EngineFramesRunTheMainAndAGoneObjectTakesItsVessel) {
    Core::SceneObject* object = AddObject("v");
    // Without full updates nothing overrides the action given here.
    AddConfiguration(9, "Moved")->SetBool(VesselKey::DoUpdate, false);
    AIAgentVessel* vessel = AddVessel(object, 9);
    vessel->GetControl()->ApplyAction(HelmAction{0.0f, 5.0f, 0.0f});
    // One 1 s engine tick runs the main. Speed rises from 0 toward 5 by only 0.25, which matches
    // the MaxAcc of 0.25 shown in the Normal debug text, applied over 1 s.
    Core::CoreEngine::Instance().Tick(1.0f);
    EXPECT_FLOAT_EQ(0.25f, vessel->GetControl()->speed);
    // Removing the scene object from the engine also removes its agent from the main.
    Core::CoreEngine::Instance().RemoveObject(object);
    EXPECT_EQ(0u, main->GetAgentsCount());
}

}  // namespace
