/*
 * Tests the AI main command channel, where the selected mode picks a command and GetFloat runs it
 * once per render pass, reading its numbered child links. The float result is 0 on success. In
 * these tests, 105 comes with a MissingChildLink message, 106 with an InvalidChildLink message,
 * and 1 or 3 with other messages. The fixture starts from a world with a 100 m square nav mesh and
 * owns every child channel and main it creates. Its helpers select a mode, link children and run
 * the channel in a new pass. The tests cover the mode table, creating and destroying mains,
 * agents, the nav mesh, loops, priority areas, parent object and scenario, event listeners,
 * area-deploy commands and the static type record.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Channel/A3d_ChannelGroup.h"
#include "Channel/Aco_CoreRef.h"
#include "Channel/Aco_CustomEnum.h"
#include "Channel/Aco_FloatChannel.h"
#include "Channel/Aco_StringChannel.h"
#include "Channel/Aco_TriggerChannel.h"
#include "Channel/Aco_VectorChannel.h"
#include "Channel/EngineInterface.h"
#include "Core/CoreEngine.h"
#include "Core/ErrorLog.h"
#include "Core/NavMesh.h"
#include "Core/Scenario.h"
#include "aimain/AIAgent.h"
#include "aimain/AIMain.h"
#include "aimain/DeployArea.h"
#include "aimain/EventThrower.h"
#include "main/AIMainTypes.h"
#include "main/Aco_AIMainCC.h"
#include "main/CCEventListener.h"
#include "main/ModuleExports.h"
#include "support/WorldFixture.h"

namespace {

/// An agent that can throw events, as vessels and NPCs do.
class ChannelTestAgent : public AIAgent<ChannelTestAgent>, public EventThrower {
public:
    using AIAgent<ChannelTestAgent>::AIAgent;
    static const char* ClassName() { return "ChannelTestAgent"; }
};

/// A main that records the type datum each agent was created with.
class ChannelTestMain : public AIMain<ChannelTestAgent> {
public:
    bool Update(float) override { return true; }
    // Stores -999 when no type datum is passed, so tests can tell an unconnected or non-numeric
    // "TypeData" link from a real value.
    AIAgentBase* CreateAgent(Core::I3DObject* object, const int* typeData) override {
        typeDataSeen.push_back(typeData != nullptr ? *typeData : -999);
        return AIMain<ChannelTestAgent>::CreateAgent(object, typeData);
    }
    std::vector<int> typeDataSeen;
    // Shared by all instances; it counts factory calls and is reset in SetUp and in each case that
    // checks it.
    inline static int created = 0;
};

// Used as the creator of an AI main type; each call bumps the counter so tests can prove whether
// the channel created a main.
std::unique_ptr<AIMainBase> NewChannelTestMain() {
    ++ChannelTestMain::created;
    return std::make_unique<ChannelTestMain>();
}

/// A 100 m square of water.
std::unique_ptr<Core::NavMesh> SquareMesh() {
    // Four corners 100 apart and one quad face, given as OBJ text.
    return Core::NavMesh::LoadObjText("v 0 0 0\nv 100 0 0\nv 100 0 100\nv 0 0 100\nf 1 2 3 4\n", "square");
}

/// A reference-holding object that throws events without being an agent.
class StandaloneThrower : public Core::RefSupport, public EventThrower {};

class AIMainCCTest : public SeasimTest::WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        // Echo is turned off and the log cleared, so every test starts with an empty message list.
        globalEngine.ShowDebugMessage.SetEcho(false);
        globalEngine.ShowDebugMessage.Clear();
        globalEngine.BeginRenderPass();
        // Reset here because each test counts creations from zero.
        ChannelTestMain::created = 0;
        _navMesh = SquareMesh();
        ASSERT_NE(nullptr, _navMesh);
        ASSERT_TRUE(_navMesh->IsInitialized());
    }
    void TearDown() override {
        // Linked children are deleted here, after the channels that point at them have already
        // gone out of scope at the end of the test body.
        for (A3d_Channel* channel : _owned) {
            delete channel;
        }
        _owned.clear();
        WorldFixture::TearDown();
    }

    /// A channel linked into the command channel at a link index; the fixture owns it.
    template <class Child, class... Args>
    Child* Link(Aco_AIMainCC& channel, unsigned link, Args&&... args) {
        // The fixture owns the child even if linking fails; the EXPECT records a rejected link
        // without stopping the test.
        auto* child = new Child(std::forward<Args>(args)...);
        _owned.push_back(child);
        EXPECT_TRUE(channel.LinkChild(link, child));
        return child;
    }
    Aco_CoreRef* LinkRef(Aco_AIMainCC& channel, unsigned link, Core::RefSupport* ref = nullptr) {
        // With no reference given, the link holds an empty reference, which commands read as
        // invalid rather than missing.
        return Link<Aco_CoreRef>(channel, link, ref);
    }

    /// Evaluates the channel in a fresh render pass.
    static int Run(Aco_AIMainCC& channel) {
        // Needs a new pass because a second GetFloat in the same pass returns 0 without running
        // the command; the float result is cut to an int.
        globalEngine.BeginRenderPass();
        return static_cast<int>(channel.GetFloat());
    }
    static const std::vector<std::string>& Messages() { return globalEngine.ShowDebugMessage.Lines(); }

    /// A main with a channel in mode `mode` whose link 0 ("AIMain") holds it.
    ChannelTestMain* MainFor(Aco_AIMainCC& channel, unsigned mode) {
        // The mode is set before linking so that link 0 is the command's "AIMain" link.
        channel.SetCurrentMode(mode);
        _mains.push_back(std::make_unique<ChannelTestMain>());
        LinkRef(channel, 0, _mains.back().get());
        return _mains.back().get();
    }

    std::unique_ptr<Core::NavMesh> _navMesh;
    // Owns every main made by MainFor, so each one outlives the channels that refer to it within a
    // test.
    std::vector<std::unique_ptr<ChannelTestMain>> _mains;

private:
    std::vector<A3d_Channel*> _owned;
};

// One expected mode: its id, short and display names, and its link names in link order.
struct CommandRow {
    unsigned id;
    const char* shortName;
    const char* name;
    std::vector<std::string> links;
};

TEST_F(AIMainCCTest, CommandTableInOrderWithItsLinks) {
    const std::vector<CommandRow> rows = {
        {0, "CreateAIMain", "ai main :: create", {"AIMainType", "AIMain"}},
        {1, "DestroyAIMain", "ai main :: destroy", {"AIMain"}},
        {400, "AgentAdd", "agent :: add", {"AIMain", "3DObjectRef", "AgentRef", "TypeData"}},
        {401, "AgentsLoop", "agent :: loop", {"AIMain", "Count", "AgentRef", "Trigger"}},
        {100, "GetAgentBy3DObject", "agent :: get by 3d object", {"AIMain", "3DObjectRef", "AgentRef"}},
        {200, "RemoveAgentBy3DObject", "agent :: remove by 3d object", {"AIMain", "3DObjectRef"}},
        {203, "RemoveAgentByCoreRef", "agent :: remove by coreref", {"AIMain", "AgentRef"}},
        {202, "RemoveAllAgents", "agent :: remove all", {"AIMain"}},
        {300, "SetNavMesh", "navmesh :: set", {"AIMain", "NavMeshRef"}},
        {301, "GetNavMesh", "navmesh :: get", {"AIMain", "NavMeshRef"}},
        {500,
         "AddPriorityArea",
         "priority areas :: add",
         {"AIMain", "3DObjectRef", "Radius [0-Max]", "Priority [0-100]"}},
        {501, "RemovePriorityAreaOfObject", "priority areas :: remove of object", {"AIMain", "3DObjectRef"}},
        {600, "SetParentObject", "parent object :: set", {"AIMain", "3DObjectRef"}},
        {601, "RemoveParentObject", "parent object :: remove", {"AIMain"}},
        {700,
         "RegisterEventListener",
         "event :: register listener",
         {"EventThrowerRef (in)", "EventType", "Trigger"}},
        {701, "UnregisterEventListener", "event :: unregister listener", {"EventListenerAIMainCC"}},
        {800, "SetScenario", "scenario :: set", {"AIMain", "ScenarioRef"}},
        {801, "ResetScenario", "scenario :: reset", {"AIMain"}},
        {900,
         "AddPointToRADArea",
         "RAD :: add point to area",
         {"AIMain", "AreaName", "AreaLocation", "AreaRadius", "PointLocation", "PointYaw", "PointType"}},
        {901, "AddAgentToRADArea", "RAD :: add agent to area", {"AgentRef", "AreaName"}},
        {902, "AddAgentToAllRADAreas", "RAD :: add agent to all areas", {"AgentRef"}},
    };
    Aco_AIMainCC channel;
    EXPECT_STREQ("AIMainCC", channel.GetChannelName());
    channel.BuildModesList(false);
    ASSERT_EQ(rows.size(), channel.GetModeCount());
    for (unsigned index = 0; index < rows.size(); ++index) {
        const CommandRow& row = rows[index];
        // The table is kept in listed order, not sorted by id, so index and id must map both ways.
        ASSERT_EQ(row.id, channel.GetModeFromIndex(index));
        EXPECT_EQ(index, channel.GetIndexFromMode(row.id));
        const ModeDescription* description = channel.GetModeDescription(row.id);
        EXPECT_EQ(row.shortName, description->ShortName);
        EXPECT_EQ(row.name, description->Name);
        // Each link name must match in order, and no link sets the user flag.
        ASSERT_EQ(row.links.size(), description->Children.size()) << row.name;
        for (unsigned link = 0; link < row.links.size(); ++link) {
            EXPECT_EQ(row.links[link], description->Children[link].linkName) << row.name;
            EXPECT_FALSE(description->Children[link].userFlag);
        }
    }
    // Mode 400 sits at index 2, ahead of the lower ids 100 and 200.
    EXPECT_EQ(400u, channel.GetModeFromIndex(2));
    EXPECT_EQ(2u, channel.GetIndexFromMode(400));

    channel.SetCurrentMode(400);
    // Once a mode is selected, its short name is joined to the channel name with an underscore,
    // and it appears in that form in the log messages.
    EXPECT_STREQ("AIMainCC_AgentAdd", channel.GetChannelName());
    ASSERT_EQ(4u, channel.GetChildCreationCount());
    // For AgentAdd, link 2 ("AgentRef") is a core reference with direction 0 and link 3
    // ("TypeData") a float with direction 1.
    EXPECT_EQ(ChannelTypes::kCoreRef, channel.GetChildCreateType(2)->typeGuid);
    EXPECT_EQ(0, channel.GetChildCreateType(2)->direction);
    EXPECT_EQ(ChannelTypes::kFloat, channel.GetChildCreateType(3)->typeGuid);
    EXPECT_EQ(1, channel.GetChildCreateType(3)->direction);
    channel.SetCurrentMode(701);
    // UnregisterEventListener's only link takes another channel of this same class.
    EXPECT_EQ(Aco_AIMainCC::kChannelGuid, channel.GetChildCreateType(0)->typeGuid);
    EXPECT_STREQ("AIMainCC", channel.GetChildCreateType(0)->typeName);
    channel.SetCurrentMode(700);
    EXPECT_EQ(ChannelTypes::kCustomEnum, channel.GetChildCreateType(1)->typeGuid);
    EXPECT_EQ(ChannelTypes::kTrigger, channel.GetChildCreateType(2)->typeGuid);
    // Building and querying the table must log nothing.
    EXPECT_TRUE(Messages().empty());

    std::vector<ChannelGuid> depends;
    Aco_AIMainCC::DoDependencyInit(depends);
    // The class declares the float channel as its only dependency.
    EXPECT_EQ(std::vector<ChannelGuid>{ChannelTypes::kFloat}, depends);
}

TEST_F(AIMainCCTest, ASecondEvaluationInOneRenderPassYieldsZeroAndRunsNothing) {
    Aco_AIMainCC channel;
    channel.SetCurrentMode(0);
    // Type 4 is not a known main type, so the command reports 3 and logs one message.
    Link<Aco_CustomEnum>(channel, 0, 4.0f, CustomEnumMode::AIMainType);
    LinkRef(channel, 1);
    EXPECT_EQ(3, Run(channel));
    // Same pass: the command does not run again, the result is 0 and no message is added.
    EXPECT_EQ(0.0f, channel.GetFloat());
    EXPECT_EQ(1u, Messages().size());
    // A new pass runs the command again and logs a second message.
    EXPECT_EQ(3, Run(channel));
    EXPECT_EQ(2u, Messages().size());
}

TEST_F(AIMainCCTest, AChannelWithoutACommandYieldsOne) {
    Aco_AIMainCC builder;
    // Another channel builds the shared mode table first, so the fresh channel's failure comes
    // from having no mode, not from a missing table.
    builder.BuildModesList(false);
    Aco_AIMainCC fresh;  // the table exists, this channel never selected a mode
    EXPECT_EQ(1, Run(fresh));
    ASSERT_EQ(1u, Messages().size());
    // 4294967295 is the largest 32-bit unsigned value, reported as the mode while none is
    // selected.
    EXPECT_EQ("CGR[].Channel[AIMainCC].ModeNotRecognized[4294967295]", Messages()[0]);
    fresh.SetCurrentMode(101);  // never added: the channel keeps having no command
    EXPECT_EQ(1, Run(fresh));
    EXPECT_EQ("CGR[].Channel[AIMainCC].ModeNotRecognized[4294967295]", Messages().back());
}

TEST_F(AIMainCCTest, CreateMainByType) {
    struct Case {
        float type;
        bool creatorKnown;
        int expectedResult;
        // The full message expected for a failing case.
        const char* expectedMessage;  // null: none
    };
    const Case cases[] = {
        {4.0f, true, 3,
         "AIMainCC_CreateAIMain.CGR[].Channel[AIMainCC_CreateAIMain].UnrecognizedAIMainType[4]"},
        {7.5f, true, 3,
         "AIMainCC_CreateAIMain.CGR[].Channel[AIMainCC_CreateAIMain].UnrecognizedAIMainType[4]"},
        {1.0f, false, 3,
         "AIMainCC_CreateAIMain.CGR[].Channel[AIMainCC_CreateAIMain].UnrecognizedAIMainType[1]"},
        {1.9f, true, 0, nullptr},
        // A negative type reads as 0: the main of type 0 is created.
        {-1.0f, true, 0, nullptr},
    };
    for (const Case& c : cases) {
        globalEngine.ShowDebugMessage.Clear();
        ChannelTestMain::created = 0;
        // The creator is swapped only for kind 0 (negative inputs) or kind 1 (all others). For 4
        // and 7.5 the creator set for kind 1 is never reached, because the channel rejects those
        // values.
        const int type = c.type < 0.0f ? 0 : 1;
        const auto kind = static_cast<CustomEnums::AIMainType>(type);
        // The previous creator is kept and put back after the run, so the registry is left as it
        // was found.
        const AIMainTypes::Creator previous =
            AIMainTypes::SetCreator(kind, c.creatorKnown ? &NewChannelTestMain : nullptr);
        Aco_AIMainCC channel;
        channel.SetCurrentMode(0);
        Link<Aco_CustomEnum>(channel, 0, c.type, CustomEnumMode::AIMainType);
        // The "AIMain" link starts out holding an unrelated object. A failed create must clear it
        // to null, and a successful one must replace it with the new main.
        Aco_CoreRef* mainRef = LinkRef(channel, 1, AddObject("previous"));
        EXPECT_EQ(c.expectedResult, Run(channel)) << c.type;
        AIMainTypes::SetCreator(kind, previous);
        if (c.expectedMessage != nullptr) {
            EXPECT_EQ(0, ChannelTestMain::created);
            EXPECT_EQ(nullptr, mainRef->GetRef());
            EXPECT_EQ(std::vector<std::string>{c.expectedMessage}, Messages());
            continue;
        }
        EXPECT_EQ(1, ChannelTestMain::created);
        EXPECT_TRUE(Messages().empty());
        auto* main = dynamic_cast<ChannelTestMain*>(mainRef->GetRef());
        ASSERT_NE(nullptr, main);
        // The new main is registered with the core engine; the test deletes it itself because
        // nothing else owns it.
        EXPECT_TRUE(Core::CoreEngine::Instance().IsRegistered(main));
        delete main;
    }
}

// Each link is checked in turn, so the error moves from link 0 to link 1 as links are added, and
// nothing is created until all of them pass.
TEST_F(AIMainCCTest, CreateChecksItsLinksBeforeCreatingAnything) {
    const AIMainTypes::Creator previous =
        AIMainTypes::SetCreator(CustomEnums::AIMainType::Vessels, &NewChannelTestMain);
    Aco_AIMainCC channel;
    channel.SetCurrentMode(0);
    EXPECT_EQ(105, Run(channel));  // no type
    Link<Aco_CustomEnum>(channel, 0, 1.0f, CustomEnumMode::AIMainType);
    EXPECT_EQ(105, Run(channel));  // no "AIMain" to hand the main to
    Link<Aco_FloatChannel>(channel, 1);
    EXPECT_EQ(106, Run(channel));  // "AIMain" is not a reference channel
    EXPECT_EQ(0, ChannelTestMain::created);
    // Put back before the assertions, so a failure cannot leave the test creator registered.
    AIMainTypes::SetCreator(CustomEnums::AIMainType::Vessels, previous);
    EXPECT_EQ((std::vector<std::string>{
                  "AIMainCC_CreateAIMain.CGR[].Channel[AIMainCC_CreateAIMain].MissingChildLink[0:AIMainType]",
                  "AIMainCC_CreateAIMain.CGR[].Channel[AIMainCC_CreateAIMain].MissingChildLink[1:AIMain]",
                  "AIMainCC_CreateAIMain.CGR[].Channel[AIMainCC_CreateAIMain].InvalidChildLink[1:AIMain]"}),
              Messages());
}

TEST_F(AIMainCCTest, ReferenceLinksMustHoldTheRightKindOfObject) {
    struct Case {
        const char* what;
        // The link is an empty reference when holds is 1, the agent when holds is 2, and a float
        // channel when holds is 3.
        int holds;  // 0 unconnected, 1 empty reference, 2 an agent instead of a main, 3 a float channel
        int expected;
    };
    Core::SceneObject* boat = AddObject("boat");
    ChannelTestAgent agent(boat);
    for (const Case& c : {Case{"unconnected", 0, 105}, Case{"empty", 1, 106}, Case{"agent", 2, 106},
                          Case{"not a reference", 3, 106}}) {
        // The channel sits in a group named "Script", which shows up inside CGR[...] in the
        // expected message.
        A3d_ChannelGroup group("Script");
        Aco_AIMainCC channel;
        group.AddChannel(&channel);
        channel.SetCurrentMode(202);
        if (c.holds == 1) {
            LinkRef(channel, 0);
        } else if (c.holds == 2) {
            LinkRef(channel, 0, &agent);
        } else if (c.holds == 3) {
            Link<Aco_FloatChannel>(channel, 0);
        }
        globalEngine.ShowDebugMessage.Clear();
        EXPECT_EQ(c.expected, Run(channel)) << c.what;
        // Only an unconnected link counts as missing; an empty reference, an agent instead of a
        // main, or a non-reference channel all count as invalid.
        const char* text = c.expected == 105 ? "MissingChildLink[0:AIMain]" : "InvalidChildLink[0:AIMain]";
        EXPECT_EQ(
            std::vector<std::string>{
                std::string("AIMainCC_RemoveAllAgents.CGR[Script].Channel[AIMainCC_RemoveAllAgents].") +
                text},
            Messages())
            << c.what;
    }
}

// Destroying a main clears every reference to it or its agents, even ones not linked to the
// channel, while other references stay set.
TEST_F(AIMainCCTest, DestroyDeletesTheMainAndClearsEveryLinkToItAndItsAgents) {
    Aco_AIMainCC channel;
    channel.SetCurrentMode(1);
    auto* main = new ChannelTestMain();
    main->SetNavMesh(_navMesh.get());
    Aco_CoreRef* mainRef = LinkRef(channel, 0, main);
    // A second, unlinked reference to the main.
    Aco_CoreRef otherMainRef(main);
    Aco_CoreRef agentRef(main->AddAgent(AddObject("boat"), nullptr));
    Core::SceneObject* buoy = AddObject("buoy");
    Aco_CoreRef objectRef(buoy);
    EXPECT_TRUE(Core::CoreEngine::Instance().IsRegistered(main));
    EXPECT_EQ(0, Run(channel));
    EXPECT_FALSE(Core::CoreEngine::Instance().IsRegistered(main));
    EXPECT_EQ(nullptr, mainRef->GetRef());
    EXPECT_EQ(nullptr, otherMainRef.GetRef());
    EXPECT_EQ(nullptr, agentRef.GetRef());
    EXPECT_EQ(buoy, objectRef.GetRef());
    // Link 0 now holds an empty reference, so running again reports an invalid link.
    EXPECT_EQ(106, Run(channel));
}

// The missing agent link is reported first (105). Only once it is linked does the missing nav mesh
// give 1 and NoNavMesh, and no agent is added.
TEST_F(AIMainCCTest, AddAgentNeedsItsAgentLinkBeforeTheMesh) {
    Aco_AIMainCC channel;
    ChannelTestMain* main = MainFor(channel, 400);
    LinkRef(channel, 1, AddObject("boat"));
    EXPECT_EQ(105, Run(channel));
    LinkRef(channel, 2);
    EXPECT_EQ(1, Run(channel));
    EXPECT_EQ(0u, main->GetAgentsCount());
    EXPECT_EQ((std::vector<std::string>{
                  "AIMainCC_AgentAdd.CGR[].Channel[AIMainCC_AgentAdd].MissingChildLink[2:AgentRef]",
                  "AIMainCC_AgentAdd.CGR[].Channel[AIMainCC_AgentAdd].NoNavMesh!"}),
              Messages());
}

TEST_F(AIMainCCTest, AddAgentNeedsAnInitialisedMeshAndPassesTheTypeDatum) {
    Core::NavMesh emptyMesh;
    Aco_AIMainCC channel;
    ChannelTestMain* main = MainFor(channel, 400);
    Core::SceneObject* boat = AddObject("boat");
    LinkRef(channel, 1, boat);
    Aco_CoreRef* agentRef = LinkRef(channel, 2);
    // A default-built mesh is not initialised, so adding an agent fails with NoValidNavMesh and
    // result 1.
    main->SetNavMesh(&emptyMesh);
    EXPECT_EQ(1, Run(channel));
    EXPECT_EQ("AIMainCC_AgentAdd.CGR[].Channel[AIMainCC_AgentAdd].NoValidNavMesh!", Messages().back());
    EXPECT_EQ(0u, main->GetAgentsCount());

    main->SetNavMesh(_navMesh.get());
    struct Case {
        int typeData;  // 0 unconnected, 1 a value, 2 a string channel
        int expectedSeen;
    };
    for (const Case& c : {Case{0, -999}, Case{1, 7}, Case{2, -999}}) {
        if (c.typeData == 0) {
            // Linking null disconnects link 3, so the main is called with no type datum.
            channel.LinkChild(3, nullptr);
        } else if (c.typeData == 1) {
            // 7.9 reaches the main as 7, so the float is cut, not rounded.
            Link<Aco_FloatChannel>(channel, 3)->SetFloat(7.9f);
        } else {
            // A string channel gives no datum at all, just like an unconnected link.
            Link<Aco_StringChannel>(channel, 3, "7");
        }
        EXPECT_EQ(0, Run(channel));
        EXPECT_EQ(c.expectedSeen, main->typeDataSeen.back());
        // Every successful add writes its new agent, the last in the list, into the "AgentRef"
        // link.
        EXPECT_EQ(main->AtAgent(main->GetAgentsCount() - 1), agentRef->GetRef());
    }
    EXPECT_EQ(3u, main->GetAgentsCount());
    // All three adds use the same boat, so one 3D object can back several agents.
    EXPECT_EQ(boat, main->AtAgent(0)->Get3DObject());
}

TEST_F(AIMainCCTest, NavMeshIsSetOnlyWhenInitialisedAndHandedBack) {
    Core::NavMesh emptyMesh;
    Aco_AIMainCC set;
    ChannelTestMain* main = MainFor(set, 300);
    Aco_CoreRef* meshRef = LinkRef(set, 1, AddObject("not a mesh"));
    // A scene object in the mesh link is not a mesh, so the link is invalid.
    EXPECT_EQ(106, Run(set));
    meshRef->SetRef(&emptyMesh);
    // A mesh that is not initialised gives 3 with NoInitializedMesh, and the main keeps no mesh.
    EXPECT_EQ(3, Run(set));
    EXPECT_EQ("AIMainCC_SetNavMesh.CGR[].Channel[AIMainCC_SetNavMesh].NoInitializedMesh", Messages().back());
    EXPECT_EQ(nullptr, main->GetNavMesh());

    Aco_AIMainCC get;
    get.SetCurrentMode(301);
    LinkRef(get, 0, main);
    // "Get" succeeds even with no output link, writing nothing.
    EXPECT_EQ(0, Run(get));  // nothing to write to
    Aco_CoreRef* gotRef = LinkRef(get, 1, main);
    EXPECT_EQ(0, Run(get));
    // The main has no mesh yet, so the output reference is set to null, replacing the main it
    // held.
    EXPECT_EQ(nullptr, gotRef->GetRef());

    meshRef->SetRef(_navMesh.get());
    EXPECT_EQ(0, Run(set));
    EXPECT_EQ(_navMesh.get(), main->GetNavMesh());
    EXPECT_EQ(0, Run(get));
    // Once the set succeeds, "get" hands back the same mesh object the main holds.
    EXPECT_EQ(static_cast<Core::RefSupport*>(_navMesh.get()), gotRef->GetRef());
}

TEST_F(AIMainCCTest, LoopHandsOutEveryAgentInOrderAndFiresTheTrigger) {
    Aco_AIMainCC channel;
    ChannelTestMain* main = MainFor(channel, 401);
    main->SetNavMesh(_navMesh.get());
    std::vector<AIAgentBase*> agents;
    for (const char* name : {"a", "b", "c"}) {
        agents.push_back(main->AddAgent(AddObject(name), nullptr));
    }
    auto* count = Link<Aco_FloatChannel>(channel, 1);
    Aco_CoreRef* agentRef = LinkRef(channel, 2);
    std::vector<Core::RefSupport*> seen;
    // The trigger records the "AgentRef" value at each firing, which shows that the agent is
    // written before each fire.
    Link<Aco_TriggerChannel>(channel, 3, [&] { seen.push_back(agentRef->GetRef()); });
    EXPECT_EQ(0, Run(channel));
    // The count is written as a float before any agent is handed out.
    EXPECT_EQ(3.0f, count->GetFloat());
    EXPECT_EQ((std::vector<Core::RefSupport*>{agents[0], agents[1], agents[2]}), seen);

    // Neither an agent reference nor a trigger: only the count is written.
    Aco_AIMainCC countOnly;
    countOnly.SetCurrentMode(401);
    // Only "AIMain" and "Count" are linked, so the missing agent and trigger links are optional
    // here.
    LinkRef(countOnly, 0, main);
    auto* onlyCount = Link<Aco_FloatChannel>(countOnly, 1);
    EXPECT_EQ(0, Run(countOnly));
    EXPECT_EQ(3.0f, onlyCount->GetFloat());
}

TEST_F(AIMainCCTest, LoopNeverHandsOutAnAgentTheTriggerRemoved) {
    Aco_AIMainCC channel;
    ChannelTestMain* main = MainFor(channel, 401);
    main->SetNavMesh(_navMesh.get());
    for (const char* name : {"a", "b", "c", "d"}) {
        main->AddAgent(AddObject(name), nullptr);
    }
    Aco_CoreRef* agentRef = LinkRef(channel, 2);
    std::vector<Core::RefSupport*> seen;
    // Each firing removes the last agent: indexes 0 and 1 are handed out, then the list is too short.
    Link<Aco_TriggerChannel>(channel, 3, [&] {
        seen.push_back(agentRef->GetRef());
        // Removing the last agent at each firing shrinks the list the loop counts against.
        main->RemoveAgent(main->AtAgent(main->GetAgentsCount() - 1));
    });
    EXPECT_EQ(0, Run(channel));
    ASSERT_EQ(2u, seen.size());
    EXPECT_EQ(2u, main->GetAgentsCount());
    // Clears the error log so the next part starts with an empty log.
    Core::ErrorLog::Clear();

    // A script that destroys the main stops the loop.
    Aco_AIMainCC destroyer;
    destroyer.SetCurrentMode(1);
    auto* doomed = new ChannelTestMain();
    doomed->SetNavMesh(_navMesh.get());
    for (const char* name : {"e", "f"}) {
        doomed->AddAgent(AddObject(name), nullptr);
    }
    Aco_AIMainCC loop;
    loop.SetCurrentMode(401);
    // The loop and the destroyer read one shared reference child, so destroying the main through
    // it clears what the loop sees.
    Aco_CoreRef* shared = LinkRef(loop, 0, doomed);
    destroyer.LinkChild(0, shared);
    int fired = 0;
    Link<Aco_TriggerChannel>(loop, 3, [&] {
        ++fired;
        // The trigger starts a new pass before evaluating the destroyer.
        globalEngine.BeginRenderPass();
        destroyer.GetFloat();
    });
    EXPECT_EQ(0, Run(loop));
    // After the first firing the shared reference is null, and the loop stops rather than handing
    // out agent "f".
    EXPECT_EQ(1, fired);
    EXPECT_EQ(nullptr, shared->GetRef());
}

TEST_F(AIMainCCTest, LoopChainedToARemoveCommandSkipsRemovedAgents) {
    // A script that removes each agent the loop hands out, wired as an engine script would be:
    // the loop's trigger fires a "remove by coreref" channel reading the same agent reference.
    Aco_AIMainCC loop;
    ChannelTestMain* main = MainFor(loop, 401);
    main->SetNavMesh(_navMesh.get());
    std::vector<AIAgentBase*> agents;
    for (const char* name : {"a", "b", "c"}) {
        agents.push_back(main->AddAgent(AddObject(name), nullptr));
    }
    Aco_CoreRef* agentRef = LinkRef(loop, 2);
    auto* trigger = Link<Aco_TriggerChannel>(loop, 3);
    Aco_AIMainCC remove;
    remove.SetCurrentMode(203);
    // The remove command reads the loop's own "AIMain" child and agent reference, so each agent
    // handed out is the one removed.
    remove.LinkChild(0, loop.GetChild(0));
    remove.LinkChild(1, agentRef);
    trigger->AddTarget(&remove);

    EXPECT_EQ(0, Run(loop));
    // Index 0 removes a; index 1 is now c, which goes too; index 2 is past the end.
    EXPECT_EQ(2u, trigger->GetFireCount());
    ASSERT_EQ(1u, main->GetAgentsCount());
    EXPECT_EQ(agents[1], main->AtAgent(0));
    // Removing the agent cleared the shared reference, as destroying a main clears references to
    // its agents.
    EXPECT_EQ(nullptr, agentRef->GetRef());
    EXPECT_EQ(0.0f, remove.GetFloat());  // evaluated by the trigger in this render pass
}

TEST_F(AIMainCCTest, GetAgentBy3DObjectWritesOnlyAConnectedAgentLink) {
    Aco_AIMainCC channel;
    ChannelTestMain* main = MainFor(channel, 100);
    main->SetNavMesh(_navMesh.get());
    Core::SceneObject* boat = AddObject("boat");
    AIAgentBase* agent = main->AddAgent(boat, nullptr);
    LinkRef(channel, 1, boat);
    // With the agent link unconnected the command still succeeds.
    EXPECT_EQ(0, Run(channel));  // unconnected "AgentRef": nothing to write
    Aco_CoreRef* agentRef = LinkRef(channel, 2);
    EXPECT_EQ(0, Run(channel));
    EXPECT_EQ(agent, agentRef->GetRef());
    LinkRef(channel, 1, AddObject("other"));
    EXPECT_EQ(0, Run(channel));
    // An object with no agent makes the command write null; it is not treated as an error.
    EXPECT_EQ(nullptr, agentRef->GetRef());
    EXPECT_TRUE(Messages().empty());
    // All agents are removed before the fixture's cleanup.
    main->RemoveAllAgents();
}

TEST_F(AIMainCCTest, RemoveCommands) {
    Aco_AIMainCC byRef;
    ChannelTestMain* main = MainFor(byRef, 203);
    main->SetNavMesh(_navMesh.get());
    Core::SceneObject* boat = AddObject("boat");
    Core::SceneObject* tug = AddObject("tug");
    AIAgentBase* first = main->AddAgent(boat, nullptr);
    Aco_CoreRef secondBoatRef(main->AddAgent(boat, nullptr));
    Aco_CoreRef tugRef(main->AddAgent(tug, nullptr));
    main->AddAgent(tug, nullptr);
    Aco_CoreRef firstRef(first);

    // Removing by reference takes the main from 4 agents to 3 and clears every reference to the
    // removed agent, the linked one included.
    Aco_CoreRef* agentRef = LinkRef(byRef, 1, first);
    EXPECT_EQ(0, Run(byRef));
    EXPECT_EQ(3u, main->GetAgentsCount());
    EXPECT_EQ(nullptr, agentRef->GetRef());
    EXPECT_EQ(nullptr, firstRef.GetRef());

    // An agent of another main: nothing removed, still 0.
    ChannelTestMain other;
    other.SetNavMesh(_navMesh.get());
    AIAgentBase* foreign = other.AddAgent(boat, nullptr);
    agentRef->SetRef(foreign);
    // An agent that belongs to another main is left alone: the result is still 0 and the reference
    // keeps it.
    EXPECT_EQ(0, Run(byRef));
    EXPECT_EQ(1u, other.GetAgentsCount());
    EXPECT_EQ(foreign, agentRef->GetRef());

    Aco_AIMainCC byObject;
    byObject.SetCurrentMode(200);
    LinkRef(byObject, 0, main);
    LinkRef(byObject, 1, boat);
    // Only the second boat agent is left on the boat, so removing by 3D object takes it and leaves
    // both tug agents.
    EXPECT_EQ(0, Run(byObject));
    EXPECT_EQ(2u, main->GetAgentsCount());
    EXPECT_EQ(nullptr, secondBoatRef.GetRef());
    EXPECT_NE(nullptr, tugRef.GetRef());

    Aco_AIMainCC all;
    all.SetCurrentMode(202);
    LinkRef(all, 0, main);
    // Remove all empties the main and clears the remaining tug reference.
    EXPECT_EQ(0, Run(all));
    EXPECT_EQ(0u, main->GetAgentsCount());
    EXPECT_EQ(nullptr, tugRef.GetRef());
    EXPECT_TRUE(Messages().empty());
    // Clears the error log before the test ends.
    Core::ErrorLog::Clear();
}

TEST_F(AIMainCCTest, PriorityAreasAreClampedAndRemoved) {
    struct Case {
        bool linkValues;
        float radius;
        float priority;
        float storedRadius;
        int storedPriority;
    };
    Core::SceneObject* pier = AddObject("pier");
    // A radius of -2 is stored as 0 and a priority of 150 as 100; 42.9 is stored as 42; unlinked
    // radius and priority both give 0.
    for (const Case& c : {Case{true, -2.0f, 150.0f, 0.0f, 100}, Case{true, 25.0f, 42.9f, 25.0f, 42},
                          Case{false, 0.0f, 0.0f, 0.0f, 0}}) {
        Aco_AIMainCC add;
        ChannelTestMain* main = MainFor(add, 500);
        LinkRef(add, 1, pier);
        if (c.linkValues) {
            Link<Aco_FloatChannel>(add, 2)->SetFloat(c.radius);
            Link<Aco_FloatChannel>(add, 3)->SetFloat(c.priority);
        }
        EXPECT_EQ(0, Run(add));
        ASSERT_EQ(1u, main->GetPriorityAreasCount());
        EXPECT_EQ(c.storedRadius, main->AtPriorityArea(0)->radius);
        EXPECT_EQ(c.storedPriority, main->AtPriorityArea(0)->priority);

        Aco_AIMainCC remove;
        remove.SetCurrentMode(501);
        LinkRef(remove, 0, main);
        LinkRef(remove, 1, pier);
        // The first remove finds the object's area and returns 0; the second finds none and
        // returns 3.
        EXPECT_EQ(0, Run(remove));
        EXPECT_EQ(3, Run(remove));
        EXPECT_EQ(0u, main->GetPriorityAreasCount());
    }
}

TEST_F(AIMainCCTest, ParentObjectAndScenarioAreSetAndReset) {
    Core::SceneObject* deck = AddObject("deck");
    Core::Scenario scenario;
    Aco_AIMainCC setParent;
    ChannelTestMain* main = MainFor(setParent, 600);
    LinkRef(setParent, 1, deck);
    Aco_AIMainCC setScenario;
    setScenario.SetCurrentMode(800);
    LinkRef(setScenario, 0, main);
    LinkRef(setScenario, 1, &scenario);
    EXPECT_EQ(0, Run(setParent));
    EXPECT_EQ(0, Run(setScenario));
    EXPECT_EQ(deck, main->GetParentObject());
    EXPECT_EQ(&scenario, main->GetScenario());

    Aco_AIMainCC wrongScenario;
    wrongScenario.SetCurrentMode(800);
    LinkRef(wrongScenario, 0, main);
    LinkRef(wrongScenario, 1, deck);
    // A scene object in the scenario link is not a scenario, so the link is invalid.
    EXPECT_EQ(106, Run(wrongScenario));

    // Modes 601 and 801 need only "AIMain" and reset the parent object and the scenario to null.
    for (unsigned reset : {601u, 801u}) {
        Aco_AIMainCC channel;
        channel.SetCurrentMode(reset);
        LinkRef(channel, 0, main);
        EXPECT_EQ(0, Run(channel));
    }
    EXPECT_EQ(nullptr, main->GetParentObject());
    EXPECT_EQ(nullptr, main->GetScenario());
}

TEST_F(AIMainCCTest, ListenerPassesEventsToTheScriptAndIsRegisteredOnce) {
    StandaloneThrower firstThrower;
    StandaloneThrower secondThrower;
    Aco_AIMainCC channel;
    channel.SetCurrentMode(700);
    Aco_CoreRef* throwerRef = LinkRef(channel, 0, &firstThrower);
    auto* eventType = Link<Aco_CustomEnum>(channel, 1);
    std::vector<float> fired;
    Link<Aco_TriggerChannel>(channel, 2,
                             [&] { fired.push_back(eventType->GetFloatExt(CustomEnumMode::AIEventType)); });

    EXPECT_EQ(0, Run(channel));
    // Running again with another thrower moves the registration: the first thrower loses its
    // listener and the second gains exactly one.
    throwerRef->SetRef(&secondThrower);
    EXPECT_EQ(0, Run(channel));
    EXPECT_TRUE(firstThrower.GetListeners().empty());
    ASSERT_EQ(1u, secondThrower.GetListeners().size());

    // The first thrower no longer has the listener, so this event never reaches the trigger.
    firstThrower.ThrowEvent(CustomEnums::AIEventType::Autopilot_EnvironmentCollision);
    secondThrower.ThrowEvent(CustomEnums::AIEventType::PathFollower_LastGoalReached);
    secondThrower.ThrowEvent(CustomEnums::AIEventType::Autopilot_OtherVesselCollision);
    // Each event from the second thrower fires the trigger with the event-type link set to that
    // event, recorded in the order thrown.
    EXPECT_EQ((std::vector<float>{2.0f, 1.0f}), fired);
    // Receiving an event switches the linked enum channel to the event-type kind.
    EXPECT_EQ(CustomEnumMode::AIEventType, eventType->GetKind());

    // In another mode the channel ignores the events it still hears.
    channel.SetCurrentMode(701);
    // The listener is still registered, but in mode 701 the event does not fire the trigger.
    secondThrower.ThrowEvent(CustomEnums::AIEventType::PathFollower_LastGoalReached);
    EXPECT_EQ(2u, fired.size());
    EXPECT_TRUE(Messages().empty());
}

TEST_F(AIMainCCTest, RegisterNeedsAnEventThrower) {
    Core::SceneObject* buoy = AddObject("buoy");
    Aco_AIMainCC channel;
    channel.SetCurrentMode(700);
    // 105 while unconnected, 106 for an empty reference, and 3 with NotAnEventThrower for an
    // object that cannot throw events.
    EXPECT_EQ(105, Run(channel));
    Aco_CoreRef* ref = LinkRef(channel, 0);
    EXPECT_EQ(106, Run(channel));
    ref->SetRef(buoy);
    EXPECT_EQ(3, Run(channel));
    EXPECT_FALSE(channel.HasEventListener());
    EXPECT_EQ(
        "AIMainCC_RegisterEventListener.CGR[].Channel[AIMainCC_RegisterEventListener].NotAnEventThrower",
        Messages().back());

    // Agents that throw events are registered through their reference.
    ChannelTestAgent agent(buoy);
    // An agent class that also derives from EventThrower is accepted through an ordinary core
    // reference.
    ref->SetRef(&agent);
    EXPECT_EQ(0, Run(channel));
    EXPECT_EQ(1u, agent.GetListeners().size());
}

TEST_F(AIMainCCTest, UnregisterThroughAnotherChannel) {
    StandaloneThrower thrower;
    Aco_AIMainCC listening;
    listening.SetCurrentMode(700);
    LinkRef(listening, 0, &thrower);

    Aco_AIMainCC unregister;
    unregister.SetCurrentMode(701);
    // 105 while unconnected, 106 for a channel of another class, and 1 with NotARegisteredListener
    // while the linked channel has not yet registered.
    EXPECT_EQ(105, Run(unregister));
    Link<Aco_FloatChannel>(unregister, 0);
    EXPECT_EQ(106, Run(unregister));
    unregister.LinkChild(0, &listening);
    globalEngine.ShowDebugMessage.Clear();
    EXPECT_EQ(1, Run(unregister));
    EXPECT_EQ(
        std::vector<std::string>{
            "AIMainCC_UnregisterEventListener.CGR[].Channel[AIMainCC_UnregisterEventListener]."
            "NotARegisteredListener"},
        Messages());

    // Once the listening channel has registered, unregistering through the other channel succeeds
    // and the thrower keeps no listener.
    EXPECT_EQ(0, Run(listening));
    EXPECT_EQ(0, Run(unregister));
    EXPECT_FALSE(listening.HasEventListener());
    EXPECT_TRUE(thrower.GetListeners().empty());
    // Unregistering directly with nothing registered returns 1.
    EXPECT_EQ(1, listening.UnregisterEventListener());
}

TEST_F(AIMainCCTest, ACopyNeverSharesTheListener) {
    StandaloneThrower thrower;
    auto original = std::make_unique<Aco_AIMainCC>();
    original->SetCurrentMode(700);
    LinkRef(*original, 0, &thrower);
    EXPECT_EQ(0, Run(*original));
    {
        // The copy keeps the mode but gets no listener of its own, so destroying it leaves the
        // original's registration in place.
        const Aco_AIMainCC copy(*original);
        EXPECT_EQ(700u, copy.GetCurrentMode());
        EXPECT_FALSE(copy.HasEventListener());
    }
    EXPECT_EQ(1u, thrower.GetListeners().size());
    original.reset();
    // Destroying the original channel removes its listener from the thrower.
    EXPECT_TRUE(thrower.GetListeners().empty());

    // A thrower that goes first leaves the channel's listener detached and harmless.
    auto shortLived = std::make_unique<StandaloneThrower>();
    Aco_AIMainCC channel;
    channel.SetCurrentMode(700);
    LinkRef(channel, 0, shortLived.get());
    EXPECT_EQ(0, Run(channel));
    shortLived.reset();
    // After its thrower is destroyed, the channel still holds a listener, so unregistering returns
    // 0 rather than the 1 seen when none is registered.
    EXPECT_EQ(0, channel.UnregisterEventListener());
}

TEST_F(AIMainCCTest, DeployerCommandsCheckTheirLinksAndFillTheAreas) {
    Aco_AIMainCC addPoint;
    ChannelTestMain* main = MainFor(addPoint, 900);
    Link<Aco_StringChannel>(addPoint, 1, "Harbour");
    Link<Aco_VectorChannel>(addPoint, 2, OrloMathLib::Vec3{100, 0, 100});
    Link<Aco_FloatChannel>(addPoint, 3)->SetFloat(250.0f);
    Link<Aco_VectorChannel>(addPoint, 4, OrloMathLib::Vec3{120, 0, 90});
    // "PointYaw" (link 5) can stay unconnected, but an unconnected "PointType" gives 105.
    EXPECT_EQ(105, Run(addPoint));  // "PointType" must be connected
    Link<Aco_StringChannel>(addPoint, 6, "Spawn");
    // A string channel in "PointType" gives 106; a point-type enum channel is needed.
    EXPECT_EQ(106, Run(addPoint));
    Link<Aco_CustomEnum>(addPoint, 6, 1.0f, CustomEnumMode::RADPointType);
    EXPECT_EQ(0, Run(addPoint));
    // The command creates the named area with the given radius and adds one spawn point at the
    // point location.
    const DeployArea* harbour = main->FindArea("Harbour");
    ASSERT_NE(harbour, nullptr);
    EXPECT_FLOAT_EQ(harbour->GetRadius(), 250.0f);
    ASSERT_EQ(harbour->GetPoints().size(), 1u);
    EXPECT_TRUE(harbour->GetPoints()[0].isSpawn);
    EXPECT_FLOAT_EQ(harbour->GetPoints()[0].position.x, 120.0f);

    // An agent of no main joins nothing; one of the main joins the named area, or all of them.
    Core::SceneObject* boat = AddObject("boat");
    ChannelTestAgent loose(boat);
    ChannelTestAgent member(boat);
    // Only this agent is tied to the main; the loose one has no main, so its commands succeed
    // without joining any area.
    member.SetRADMain(main);
    main->GetOrCreateArea("Roads", {}, 50.0f);
    for (unsigned mode : {901u, 902u}) {
        for (ChannelTestAgent* agent : {&loose, &member}) {
            Aco_AIMainCC channel;
            channel.SetCurrentMode(mode);
            // Without "AgentRef" both modes report 105.
            EXPECT_EQ(105, Run(channel));
            LinkRef(channel, 0, agent);
            if (mode == 901u) {
                Link<Aco_StringChannel>(channel, 1, "Harbour");
            }
            EXPECT_EQ(0, Run(channel));
        }
        // After 901, and again after 902, the harbour holds the member exactly once, so joining
        // again does not add a duplicate.
        EXPECT_EQ(harbour->GetAgents(), (std::vector<RADAgent*>{&member}));
        // Roads gains the member only through 902, which joins every area of the main.
        EXPECT_EQ(main->FindArea("Roads")->GetAgents().size(), mode == 902u ? 1u : 0u);
    }
}

TEST_F(AIMainCCTest, TypeRecordDescribesTheChannelClass) {
    // The record returned by GetType starts with the class name, has zeros in bytes 8 to 79, and
    // holds two fixed 16-byte ids at offsets 80 and 96 and a fixed 20-byte tail at offset 112.
    const ChannelTypeRecord* record = GetType();
    const auto* bytes = reinterpret_cast<const unsigned char*>(record);
    EXPECT_STREQ("AIMainCC", record->className);
    for (int i = 8; i < 80; ++i) {
        ASSERT_EQ(0, bytes[i]) << i;
    }
    const unsigned char classId[16] = {0xc2, 0xa7, 0x84, 0x5f, 0x2a, 0xe1, 0x44, 0x42,
                                       0xb7, 0xaa, 0xc4, 0x92, 0xfd, 0x41, 0x68, 0xa8};
    const unsigned char baseId[16] = {0xc4, 0xcc, 0x69, 0xbe, 0xc1, 0xcf, 0x62, 0x43,
                                      0xac, 0x81, 0x76, 0x7d, 0x19, 0x9b, 0xbf, 0xc3};
    EXPECT_EQ(0, std::memcmp(bytes + 80, classId, 16));
    EXPECT_EQ(0, std::memcmp(bytes + 96, baseId, 16));
    const unsigned char tail[20] = {0, 0, 0, 0, 0, 0, 0, 0, 7, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(0, std::memcmp(bytes + 112, tail, 20));
    // GetType must return the same record on every call.
    EXPECT_EQ(record, GetType());
}

}  // namespace
