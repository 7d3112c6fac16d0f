// The script wired as an engine script: variables are shared channels, triggers run their steps,
// event listeners hear agents' events, imports reach the agent.

#include <gtest/gtest.h>

#include "AgentEventRecorder.h"
#include "ChannelScript.h"
#include "Core/NavMesh.h"
#include "EventJournal.h"
#include "RunnerProcess.h"
#include "SceneReader.h"
#include "SceneWorld.h"
#include "aimain/AIAgentBase.h"
#include "aimain/AIMainBase.h"
#include "aimain/EventThrower.h"
#include "support/WorldFixture.h"

namespace {

// Each test calls Load once with its script, then inspects the script, the world and the journal.
// The members are initialized in declaration order, so journal and world exist before script takes
// references to them.
class ChannelScriptTest : public SeasimTest::WorldFixture {
protected:
    /// Reads the scene text (with the test mesh beside it), builds the world and binds the script.
    void Load(const std::string& scriptAndOrders) {
        // The mesh is copied into the scratch folder so the relative "sea.obj" resolves beside
        // scene.json.
        folder.CopyData("sea.obj");
        const std::string text = R"J({"format": "seasim-scene/1",
            "meshes": {"sea": {"obj": "sea.obj"}},
            "objects": [
              {"name": "one", "kind": "ship", "position": [-50, 0, 0], "scenario_id": 4,
               "size": {"length": 20, "width": 6, "draught": 2, "height": 5}},
              {"name": "two", "kind": "ship", "position": [50, 0, 0],
               "size": {"length": 20, "width": 6, "draught": 2, "height": 5}},
              {"name": "three", "kind": "ship", "position": [0, 0, 80],
               "size": {"length": 20, "width": 6, "draught": 2, "height": 5}}],
            )J" + scriptAndOrders +
                                 "}";
        const std::string file = folder.Write("scene.json", text);
        ASSERT_TRUE(Seasim::SceneReader::ReadFile(file, scene, error)) << error.Line();
        ASSERT_TRUE(world.Build(scene, error)) << error.Line();
        ASSERT_TRUE(script.Bind(scene, error)) << error.Line();
    }

    // Returns the JSON dump of one field for each record of the given type. Strings therefore keep
    // their quotes ("\"one threw\""), and numbers come as text ("0").
    std::vector<std::string> JournalTexts(const char* type, const char* field) const {
        std::vector<std::string> texts;
        for (const auto& record : journal.Records()) {
            if (record["type"] == type) {
                texts.push_back(record[field].dump());
            }
        }
        return texts;
    }

    SeasimTest::ScratchFolder folder{"channel-script"};
    Seasim::SceneDescription scene;
    Seasim::SceneError error;
    Seasim::EventJournal journal;
    Seasim::SceneWorld world;
    Seasim::ChannelScript script{world, journal};
};

// Creates one main and sets its mesh and scenario, then adds agents for "one" (TypeData 2) and
// "two" (TypeData 0). Each $ name is a variable the script fills. The text has no leading comma,
// so tests write `"script": [` before it and `, ...]` after it.
constexpr const char* kMainAndAgents = R"J(
    {"command": "ai main :: create", "links": {"AIMainType": "Vessels", "AIMain": "$main"}},
    {"command": "navmesh :: set", "links": {"AIMain": "$main", "NavMeshRef": "sea"}},
    {"command": "scenario :: set", "links": {"AIMain": "$main", "ScenarioRef": "scenario"}},
    {"command": "agent :: add", "links": {"AIMain": "$main", "3DObjectRef": "one", "AgentRef": "$one", "TypeData": 2}},
    {"command": "agent :: add", "links": {"AIMain": "$main", "3DObjectRef": "two", "AgentRef": "$two", "TypeData": 0}})J";

// The loop writes the agent count into $count and each agent into $each. A later step feeds $count
// as TypeData when it adds "three".
TEST_F(ChannelScriptTest, VariablesCarryWhatCommandsWroteToLaterSteps) {
    Load(std::string(R"J("script": [)J") + kMainAndAgents + R"J(,
        {"command": "agent :: loop", "links": {"AIMain": "$main", "Count": "$count", "AgentRef": "$each",
                                                "Trigger": [{"log": "agent"}]}},
        {"command": "agent :: get by 3d object", "links": {"AIMain": "$main", "3DObjectRef": "two", "AgentRef": "$found"}},
        {"command": "navmesh :: get", "links": {"AIMain": "$main", "NavMeshRef": "$mesh"}},
        {"command": "agent :: add", "links": {"AIMain": "$main", "3DObjectRef": "three", "AgentRef": "$three",
                                               "TypeData": "$count"}}])J");
    // Run returns the number of refused steps, as the import test shows, so 0 means every step
    // here was accepted.
    EXPECT_EQ(script.Run(), 0);
    for (const auto& code : JournalTexts("script", "code")) {
        EXPECT_EQ(code, "0");
    }
    // At the loop only "one" and "two" exist, so two log records are expected.
    EXPECT_EQ(JournalTexts("log", "text").size(), 2u) << "the loop's trigger fired once per agent";
    auto* two = dynamic_cast<AIAgentBase*>(script.GetReference("$two"));
    ASSERT_NE(two, nullptr);
    EXPECT_EQ(two->Get3DObject(), world.FindObject("two"));
    EXPECT_EQ(script.GetReference("$found"), script.GetReference("$two"));
    // navmesh :: get writes the world's mesh into $mesh; both sides are compared through the
    // RefSupport base.
    EXPECT_EQ(script.GetReference("$mesh"), dynamic_cast<Core::RefSupport*>(world.FindMesh("sea")));
    EXPECT_NE(script.GetReference("$three"), nullptr) << "a value variable feeds a value link";
    ASSERT_EQ(script.LiveMains().size(), 1u);
    // Three agents: "one" and "two", plus "three" added through $count.
    EXPECT_EQ(script.LiveMains()[0]->GetAgentsCount(), 3u);
}

TEST_F(ChannelScriptTest, ListenersHearAgentEventsAndRunTheirTriggerSteps) {
    Load(std::string(R"J("script": [)J") + kMainAndAgents + R"J(,
        {"command": "event :: register listener",
         "links": {"EventThrowerRef (in)": "$one", "EventType": "$one_event",
                   "Trigger": [{"log": "one threw"}]}}])J");
    ASSERT_EQ(script.Run(), 0);
    // The recorder is attached after Run, so it watches the mains the script created.
    Seasim::AgentEventRecorder recorder(world, journal);
    recorder.Watch(script.LiveMains());

    auto* thrower = dynamic_cast<EventThrower*>(script.GetReference("$one"));
    ASSERT_NE(thrower, nullptr);
    thrower->ThrowEvent(CustomEnums::AIEventType::PathFollower_LastGoalReached);
    // The expected texts carry quotes because JournalTexts returns dumped JSON.
    EXPECT_EQ(JournalTexts("log", "text"), std::vector<std::string>{"\"one threw\""});
    EXPECT_EQ(JournalTexts("ai_event", "event"),
              std::vector<std::string>{"\"PathFollower_LastGoalReached\""});
    EXPECT_EQ(JournalTexts("ai_event", "agent"), std::vector<std::string>{"\"one\""});

    // The second agent has no listener of the script, but the runner's own recorder hears it.
    dynamic_cast<EventThrower*>(script.GetReference("$two"))
        ->ThrowEvent(CustomEnums::AIEventType::Autopilot_OtherVesselCollision);
    // The log count stays at 1: the event of "two" reaches the recorder but no script listener.
    EXPECT_EQ(JournalTexts("log", "text").size(), 1u);
    EXPECT_EQ(journal.AgentEventNames().at("two"),
              std::vector<std::string>{"Autopilot_OtherVesselCollision"});
}

TEST_F(ChannelScriptTest, ImportsReachTheAgentAndRefusedStepsAreCounted) {
    Load(std::string(R"J("script": [)J") + kMainAndAgents + R"J(,
        {"import": "$two", "text": "<AIAgent>\n\t<PreferredSpeed>4.5</PreferredSpeed>\n</AIAgent>\n"},
        {"command": "priority areas :: remove of object", "links": {"AIMain": "$main", "3DObjectRef": "three"}}])J");
    // Removing an area the object never had yields 3: one refused step.
    EXPECT_EQ(script.Run(), 1);
    auto* two = dynamic_cast<Core::EntityBase*>(script.GetReference("$two"));
    ASSERT_NE(two, nullptr);
    std::string stored;
    // Export must return 0 before its text is searched for the imported speed.
    ASSERT_EQ(two->Export(0, stored, 0), 0);
    EXPECT_NE(stored.find("<PreferredSpeed>4.5</PreferredSpeed>"), std::string::npos) << stored;
}

TEST_F(ChannelScriptTest, AMainTheScriptDestroysIsNotDestroyedAgain) {
    Load(std::string(R"J("script": [)J") + kMainAndAgents + R"J(,
        {"command": "ai main :: destroy", "links": {"AIMain": "$main"}},
        {"command": "ai main :: create", "links": {"AIMainType": "Vessels", "AIMain": "$second"}}])J");
    // "$main" is destroyed by the script and "$second" is created after it, so LiveMains lists
    // only the second one.
    EXPECT_EQ(script.Run(), 0);
    ASSERT_EQ(script.LiveMains().size(), 1u);
    EXPECT_EQ(script.LiveMains()[0], dynamic_cast<AIMainBase*>(script.GetReference("$second")));
}

}  // namespace
