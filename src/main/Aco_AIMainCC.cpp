/*
 * Runs the command channel. A static table gives each command its mode id, names, links and member
 * function. InitializeModes turns each row into a mode and its links. GetFloat finds the row of
 * the current mode, runs it and stores its result code as the channel's value. Run methods read
 * links by their position in the row, through ReadRef, FindOutputRef, ReadEnum and ReadValue,
 * which show a message and return 105 or 106 on a bad link. While the RegisterEventListener mode
 * is current, each event from the owned listener is written to the EventType link and fires the
 * Trigger link.
 */
#include "main/Aco_AIMainCC.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "Channel/Aco_CoreRef.h"
#include "Channel/ChannelTypes.h"
#include "Core/I3DObject.h"
#include "Core/NavMesh.h"
#include "Core/RefSupport.h"
#include "Core/Scenario.h"
#include "aimain/AIAgentBase.h"
#include "aimain/AIMainBase.h"
#include "aimain/EventThrower.h"
#include "main/AIMainTypes.h"
#include "main/CCEventListener.h"
#include "main/DeployerCommands.h"
#include "main/LinkKind.h"

template class MultiModeChannel<Aco_FloatChannel, Aco_AIMainCC>;

namespace {

// Direction values passed to the link-creating calls: 1 for links the command reads, 0 for links
// it writes.
constexpr int kReads = 1;
constexpr int kWrites = 0;

/// Scripts hand numbers as floats: truncate toward zero, saturate, and read NaN as 0.
int TruncateToInt(float value) {
    if (std::isnan(value)) {
        return 0;
    }
    // This float literal rounds to 2147483648, so every float at or past the int range saturates
    // before the cast. For example 3.0e9f gives INT_MAX, while -3.9f reaches the cast and gives
    // -3.
    if (value >= 2147483647.0f) {
        return INT_MAX;
    }
    if (value <= -2147483648.0f) {
        return INT_MIN;
    }
    return static_cast<int>(value);
}

}  // namespace

/// One row of the command table: the mode, its links and what it runs.
struct Aco_AIMainCC::Command {
    struct Link {
        LinkKind kind;
        const char* name;
        int direction;
    };
    CommandId id;
    const char* shortName;
    const char* name;
    std::vector<Link> links;
    // Member function that GetFloat calls when this row's id is the current mode.
    Result (Aco_AIMainCC::*run)();
};

// Built once on first use and shared by InitializeModes and GetFloat. Rows are found by id, not by
// position. Within a row, the order of links matters: a link's position is the child index its run
// method reads. For example, AgentAdd reads AIMain at 0, 3DObjectRef at 1, AgentRef at 2 and
// TypeData at 3.
const std::vector<Aco_AIMainCC::Command>& Aco_AIMainCC::Commands() {
    using K = LinkKind;
    static const std::vector<Command> commands = {
        {CommandId::CreateAIMain,
         "CreateAIMain",
         "ai main :: create",
         {{K::CustomEnum, "AIMainType", kReads}, {K::CoreRef, "AIMain", kWrites}},
         &Aco_AIMainCC::RunCreateAIMain},
        {CommandId::DestroyAIMain,
         "DestroyAIMain",
         "ai main :: destroy",
         {{K::CoreRef, "AIMain", kReads}},
         &Aco_AIMainCC::RunDestroyAIMain},
        {CommandId::AgentAdd,
         "AgentAdd",
         "agent :: add",
         {{K::CoreRef, "AIMain", kReads},
          {K::CoreRef, "3DObjectRef", kReads},
          {K::CoreRef, "AgentRef", kWrites},
          {K::Value, "TypeData", kReads}},
         &Aco_AIMainCC::RunAgentAdd},
        {CommandId::AgentsLoop,
         "AgentsLoop",
         "agent :: loop",
         {{K::CoreRef, "AIMain", kReads},
          {K::Value, "Count", kWrites},
          {K::CoreRef, "AgentRef", kWrites},
          {K::Generic, "Trigger", kWrites}},
         &Aco_AIMainCC::RunAgentsLoop},
        {CommandId::GetAgentBy3DObject,
         "GetAgentBy3DObject",
         "agent :: get by 3d object",
         {{K::CoreRef, "AIMain", kReads},
          {K::CoreRef, "3DObjectRef", kReads},
          {K::CoreRef, "AgentRef", kWrites}},
         &Aco_AIMainCC::RunGetAgentBy3DObject},
        {CommandId::RemoveAgentBy3DObject,
         "RemoveAgentBy3DObject",
         "agent :: remove by 3d object",
         {{K::CoreRef, "AIMain", kReads}, {K::CoreRef, "3DObjectRef", kReads}},
         &Aco_AIMainCC::RunRemoveAgentBy3DObject},
        {CommandId::RemoveAgentByCoreRef,
         "RemoveAgentByCoreRef",
         "agent :: remove by coreref",
         {{K::CoreRef, "AIMain", kReads}, {K::CoreRef, "AgentRef", kReads}},
         &Aco_AIMainCC::RunRemoveAgentByCoreRef},
        {CommandId::RemoveAllAgents,
         "RemoveAllAgents",
         "agent :: remove all",
         {{K::CoreRef, "AIMain", kReads}},
         &Aco_AIMainCC::RunRemoveAllAgents},
        {CommandId::SetNavMesh,
         "SetNavMesh",
         "navmesh :: set",
         {{K::CoreRef, "AIMain", kReads}, {K::CoreRef, "NavMeshRef", kReads}},
         &Aco_AIMainCC::RunSetNavMesh},
        {CommandId::GetNavMesh,
         "GetNavMesh",
         "navmesh :: get",
         {{K::CoreRef, "AIMain", kReads}, {K::CoreRef, "NavMeshRef", kWrites}},
         &Aco_AIMainCC::RunGetNavMesh},
        {CommandId::AddPriorityArea,
         "AddPriorityArea",
         "priority areas :: add",
         {{K::CoreRef, "AIMain", kReads},
          {K::CoreRef, "3DObjectRef", kReads},
          {K::Value, "Radius [0-Max]", kReads},
          {K::Value, "Priority [0-100]", kReads}},
         &Aco_AIMainCC::RunAddPriorityArea},
        {CommandId::RemovePriorityAreaOfObject,
         "RemovePriorityAreaOfObject",
         "priority areas :: remove of object",
         {{K::CoreRef, "AIMain", kReads}, {K::CoreRef, "3DObjectRef", kReads}},
         &Aco_AIMainCC::RunRemovePriorityAreaOfObject},
        {CommandId::SetParentObject,
         "SetParentObject",
         "parent object :: set",
         {{K::CoreRef, "AIMain", kReads}, {K::CoreRef, "3DObjectRef", kReads}},
         &Aco_AIMainCC::RunSetParentObject},
        {CommandId::RemoveParentObject,
         "RemoveParentObject",
         "parent object :: remove",
         {{K::CoreRef, "AIMain", kReads}},
         &Aco_AIMainCC::RunRemoveParentObject},
        {CommandId::RegisterEventListener,
         "RegisterEventListener",
         "event :: register listener",
         {{K::CoreRef, "EventThrowerRef (in)", kReads},
          {K::CustomEnum, "EventType", kWrites},
          {K::Generic, "Trigger", kWrites}},
         &Aco_AIMainCC::RunRegisterEventListener},
        {CommandId::UnregisterEventListener,
         "UnregisterEventListener",
         "event :: unregister listener",
         {{K::AIMainCC, "EventListenerAIMainCC", kReads}},
         &Aco_AIMainCC::RunUnregisterEventListener},
        {CommandId::SetScenario,
         "SetScenario",
         "scenario :: set",
         {{K::CoreRef, "AIMain", kReads}, {K::CoreRef, "ScenarioRef", kReads}},
         &Aco_AIMainCC::RunSetScenario},
        {CommandId::ResetScenario,
         "ResetScenario",
         "scenario :: reset",
         {{K::CoreRef, "AIMain", kReads}},
         &Aco_AIMainCC::RunResetScenario},
        {CommandId::AddPointToRADArea,
         "AddPointToRADArea",
         "RAD :: add point to area",
         {{K::CoreRef, "AIMain", kReads},
          {K::String, "AreaName", kReads},
          {K::Vector, "AreaLocation", kReads},
          {K::Value, "AreaRadius", kReads},
          {K::Vector, "PointLocation", kReads},
          {K::Value, "PointYaw", kReads},
          {K::CustomEnum, "PointType", kReads}},
         &Aco_AIMainCC::RunAddPointToRADArea},
        {CommandId::AddAgentToRADArea,
         "AddAgentToRADArea",
         "RAD :: add agent to area",
         {{K::CoreRef, "AgentRef", kReads}, {K::String, "AreaName", kReads}},
         &Aco_AIMainCC::RunAddAgentToRADArea},
        {CommandId::AddAgentToAllRADAreas,
         "AddAgentToAllRADAreas",
         "RAD :: add agent to all areas",
         {{K::CoreRef, "AgentRef", kReads}},
         &Aco_AIMainCC::RunAddAgentToAllRADAreas},
    };
    return commands;
}

Aco_AIMainCC::Aco_AIMainCC() {
    SetChannelName(kChannelClassName);
    SetNamePrefix("AIMainCC_");
}

Aco_AIMainCC::Aco_AIMainCC(const Aco_AIMainCC& other) : MultiModeChannel(other) {}

Aco_AIMainCC::~Aco_AIMainCC() {
    // Any listener is detached from its thrower before the channel is destroyed. With no listener,
    // the call does nothing.
    UnregisterEventListener();
}

void Aco_AIMainCC::DoDependencyInit(std::vector<ChannelGuid>& list) {
    AddChannelGuidDepend(ChannelTypes::kFloat, list);
}

void Aco_AIMainCC::InitializeModes() {
    // For each row, the links are created after InitMode and before AddMode, in row order. The run
    // methods rely on that order when they read the nth link as child n.
    for (const Command& command : Commands()) {
        InitMode(static_cast<unsigned>(command.id));
        for (const Command::Link& link : command.links) {
            // The switch has no default, so each LinkKind needs a case here. A kind without one
            // creates no link and shifts the child index of every later link in the row.
            switch (link.kind) {
                case LinkKind::CoreRef:
                    CreateLink(ChannelTypes::kCoreRef, LinkTypeName(link.kind), link.name, link.direction,
                               false);
                    break;
                case LinkKind::CustomEnum:
                    CreateLink(ChannelTypes::kCustomEnum, LinkTypeName(link.kind), link.name, link.direction,
                               false);
                    break;
                case LinkKind::AIMainCC:
                    // An AIMainCC link takes a channel of this very class, which
                    // RunUnregisterEventListener then casts back.
                    CreateLink(kChannelGuid, LinkTypeName(link.kind), link.name, link.direction, false);
                    break;
                case LinkKind::Value:
                    CreateValueLink(link.name, link.direction, false);
                    break;
                case LinkKind::Generic:
                    CreateGenericLink(link.name, link.direction, false);
                    break;
                case LinkKind::String:
                    CreateStringLink(link.name, link.direction, false);
                    break;
                case LinkKind::Vector:
                    CreateVectorLink(link.name, link.direction, false);
                    break;
            }
        }
        AddMode(static_cast<unsigned>(command.id), command.shortName, command.name);
    }
}

float Aco_AIMainCC::GetFloat() {
    // When CheckRenderCount fails, the command is not run and the value is set to 0, the same
    // number as Done.
    if (!CheckRenderCount()) {
        SetFloat(0.0f);
        return 0.0f;
    }
    // Stays Refused only when no row matches the mode.
    Result result = Result::Refused;
    const unsigned mode = GetCurrentMode();
    const std::vector<Command>& commands = Commands();
    // Finds the row by id. A mode with no row, for example 402, runs nothing, shows
    // ModeNotRecognized[402] and yields 1.
    const auto command = std::find_if(commands.begin(), commands.end(), [mode](const Command& c) {
        return static_cast<unsigned>(c.id) == mode;
    });
    if (command != commands.end()) {
        result = (this->*(command->run))();
    } else {
        char message[48];
        std::snprintf(message, sizeof(message), "ModeNotRecognized[%u]", mode);
        ShowMessage(message);
    }
    // The channel's value carries the code as a number.
    const auto code = static_cast<float>(static_cast<int>(result));
    SetFloat(code);
    return code;
}

// ---- link access -------------------------------------------------------------------------------

void Aco_AIMainCC::ShowMessage(const char* message) {
    globalEngine.ShowDebugMessage(GetPrefixedMessage(message));
}

Aco_AIMainCC::Result Aco_AIMainCC::ShowLinkMissing(unsigned link) {
    // Both helpers show the engine's text for the failed link before returning its code, so every
    // bad link also leaves a debug message.
    ShowMessage(GetChildLinkErrorText(link).c_str());
    return Result::LinkMissing;
}

Aco_AIMainCC::Result Aco_AIMainCC::ShowLinkInvalid(unsigned link) {
    ShowMessage(GetChildLinkInvalidText(link).c_str());
    return Result::LinkInvalid;
}

template <class T>
Aco_AIMainCC::Result Aco_AIMainCC::ReadRef(unsigned link, T*& out) {
    // Cleared first, so on any failure the caller's pointer is null rather than stale.
    out = nullptr;
    A3d_Channel* child = GetChild(link);
    if (child == nullptr) {
        return ShowLinkMissing(link);
    }
    // A child that is no reference channel and a reference of another class both end as null here,
    // so both give 106.
    auto* coreRef = dynamic_cast<Aco_CoreRef*>(child);
    Core::RefSupport* ref = coreRef != nullptr ? coreRef->GetRef() : nullptr;
    out = dynamic_cast<T*>(ref);
    if (out == nullptr) {
        return ShowLinkInvalid(link);
    }
    return Result::Done;
}

Aco_AIMainCC::Result Aco_AIMainCC::FindOutputRef(unsigned link, bool required, Aco_CoreRef*& out) {
    out = nullptr;
    A3d_Channel* child = GetChild(link);
    if (child == nullptr) {
        return required ? ShowLinkMissing(link) : Result::Done;
    }
    out = dynamic_cast<Aco_CoreRef*>(child);
    return out != nullptr ? Result::Done : ShowLinkInvalid(link);
}

Aco_AIMainCC::Result Aco_AIMainCC::ReadEnum(unsigned link, CustomEnumMode kind, int& out) {
    out = 0;
    A3d_Channel* child = GetChild(link);
    if (child == nullptr) {
        return ShowLinkMissing(link);
    }
    auto* enumeration = dynamic_cast<Aco_CustomEnum*>(child);
    if (enumeration == nullptr) {
        return ShowLinkInvalid(link);
    }
    const float value = enumeration->GetFloatExt(kind);
    // Truncates and clamps to 0..4. For example, 2.7 gives 2 and 7.0 gives 4, while -1.0 and NaN
    // give 0, since NaN fails both comparisons.
    out = value >= 4.0f ? 4 : (value > 0.0f ? static_cast<int>(value) : 0);
    return Result::Done;
}

float Aco_AIMainCC::ReadValue(unsigned link, float defaultValue) {
    // GetChild is only dereferenced after VerifyLink confirms a float child at that index.
    return VerifyLink(link, ChannelTypes::kFloat) ? GetChild(link)->GetFloat() : defaultValue;
}

void Aco_AIMainCC::WriteValue(unsigned link, float value) {
    // A missing or non-float link drops the value without showing a message.
    if (VerifyLink(link, ChannelTypes::kFloat)) {
        GetChild(link)->SetFloat(value);
    }
}

// ---- events ------------------------------------------------------------------------------------

void Aco_AIMainCC::OnEvent(CustomEnums::AIEventType type) {
    // Children 1 and 2 are EventType and Trigger only in the RegisterEventListener row. In any
    // other mode those indices hold other links, so events are ignored.
    if (_listener == nullptr || GetCurrentMode() != static_cast<unsigned>(CommandId::RegisterEventListener)) {
        return;
    }
    if (auto* eventType = dynamic_cast<Aco_CustomEnum*>(GetChild(1))) {
        // The event type is written before the trigger fires, so the script behind the trigger
        // reads the event just reported.
        eventType->SetFloatExt(static_cast<float>(type), CustomEnumMode::AIEventType);
    }
    CE_ExecuteTrigger(2);
}

int Aco_AIMainCC::UnregisterEventListener() {
    if (_listener == nullptr) {
        return static_cast<int>(Result::Refused);
    }
    // The listener is detached from its thrower before the pointer that owns it destroys it.
    _listener->Unregister();
    _listener.reset();
    return static_cast<int>(Result::Done);
}

// ---- commands ----------------------------------------------------------------------------------

template <class Action>
Aco_AIMainCC::Result Aco_AIMainCC::RunWithMain(Action action) {
    AIMainBase* main = nullptr;
    // Every row run through this helper has AIMain as its first link, so child 0 is the main.
    if (const Result result = ReadRef(0, main); result != Result::Done) {
        return result;
    }
    return action(*main);
}

template <class Action>
Aco_AIMainCC::Result Aco_AIMainCC::RunWithMainAndObject(Action action) {
    // The object is read only after the main succeeds. A missing main is therefore reported for
    // link 0 even when link 1 is also bad.
    return RunWithMain([this, &action](AIMainBase& main) {
        Core::I3DObject* object = nullptr;
        if (const Result result = ReadRef(1, object); result != Result::Done) {
            return result;
        }
        return action(main, *object);
    });
}

Aco_AIMainCC::Result Aco_AIMainCC::RunCreateAIMain() {
    int type = 0;
    Aco_CoreRef* mainRef = nullptr;
    // ReadEnum clamps the type to 0..4 before the table lookup.
    if (const Result result = ReadEnum(0, CustomEnumMode::AIMainType, type); result != Result::Done) {
        return result;
    }
    // The output link is checked before anything is created: a main nobody can reach would still
    // be registered with the engine and run every frame.
    if (const Result result = FindOutputRef(1, true, mainRef); result != Result::Done) {
        return result;
    }
    std::unique_ptr<AIMainBase> main = AIMainTypes::Create(type);
    // Reached for a type with no row, or one whose creator was set to null. The output link is
    // reset and the result is 3.
    if (main == nullptr) {
        mainRef->ResetRef();
        char message[48];
        std::snprintf(message, sizeof(message), "UnrecognizedAIMainType[%d]", type);
        ShowMessage(message);
        return Result::InvalidForAI;
    }
    // From here the script owns the main through its reference; "ai main :: destroy" deletes it.
    mainRef->SetRef(main.release());
    return Result::Done;
}

Aco_AIMainCC::Result Aco_AIMainCC::RunDestroyAIMain() {
    return RunWithMain([](AIMainBase& main) {
        // The main and its agents clear themselves from every link as they are destroyed.
        delete &main;
        return Result::Done;
    });
}

Aco_AIMainCC::Result Aco_AIMainCC::RunAgentAdd() {
    return RunWithMainAndObject([this](AIMainBase& main, Core::I3DObject& object) {
        Aco_CoreRef* agentRef = nullptr;
        // AgentRef is required and checked before the nav mesh, so an unconnected AgentRef gives
        // 105 even when the main has no mesh.
        if (const Result result = FindOutputRef(2, true, agentRef); result != Result::Done) {
            return result;
        }
        // An agent is only added when the main's nav mesh is set and initialized. Otherwise the
        // result is 1, with a message naming the check that failed.
        Core::NavMesh* navMesh = main.GetNavMesh();
        if (navMesh == nullptr) {
            ShowMessage("NoNavMesh!");
            return Result::Refused;
        }
        if (!navMesh->IsInitialized()) {
            ShowMessage("NoValidNavMesh!");
            return Result::Refused;
        }
        // TypeData is optional. Without a float child the main gets a null pointer instead of 0,
        // so no data differs from a zero; 2.9 is passed as 2.
        int typeData = 0;
        const int* typeDataPointer = nullptr;
        if (VerifyLink(3, ChannelTypes::kFloat)) {
            typeData = TruncateToInt(GetChild(3)->GetFloat());
            typeDataPointer = &typeData;
        }
        AIAgentBase* agent = main.AddAgent(&object, typeDataPointer);
        if (agent == nullptr) {
            ShowMessage("aiMain->AddAgent()");
            return Result::Refused;
        }
        agentRef->SetRef(agent);
        return Result::Done;
    });
}

Aco_AIMainCC::Result Aco_AIMainCC::RunAgentsLoop() {
    return RunWithMain([this](AIMainBase& main) {
        // The count is written even when nothing else is linked. It also caps the loop, so agents
        // added by the trigger are not visited.
        const unsigned count = main.GetAgentsCount();
        WriteValue(1, static_cast<float>(count));
        Aco_CoreRef* agentRef = nullptr;
        if (const Result result = FindOutputRef(2, false, agentRef); result != Result::Done) {
            return result;
        }
        // With neither an agent output nor a trigger linked, there is nothing to step through.
        if (agentRef == nullptr && !CE_IsChildLinked(3)) {
            return Result::Done;
        }
        const Core::RefSupport* mainHandle = &main;
        for (unsigned index = 0; index < count; ++index) {
            // The script behind the trigger may remove agents, destroy the main or rewire the
            // links: every step looks them up again and stops when the main or the agent is gone.
            auto* mainLink = dynamic_cast<Aco_CoreRef*>(GetChild(0));
            // The reference check comes first, so GetAgentsCount is never called on a main no
            // longer held by link 0. For example, with 3 agents, a trigger that removes one on the
            // first step leaves 2, so the step with index 2 ends the loop.
            if (mainLink == nullptr || mainLink->GetRef() != mainHandle || index >= main.GetAgentsCount()) {
                break;
            }
            // The agent link is looked up again each step. If it is unlinked or rewired to a
            // non-reference child, no agent is written, but the trigger still fires.
            if (auto* currentAgentRef = dynamic_cast<Aco_CoreRef*>(GetChild(2))) {
                SetOrResetRef(*currentAgentRef, main.AtAgent(index));
            }
            CE_ExecuteTrigger(3);
        }
        return Result::Done;
    });
}

Aco_AIMainCC::Result Aco_AIMainCC::RunGetAgentBy3DObject() {
    return RunWithMainAndObject([this](AIMainBase& main, Core::I3DObject& object) {
        // The agent is looked up before the output is checked. An unconnected output gives Done,
        // and an agent that is not found resets the link.
        AIAgentBase* agent = main.GetAgentBy3DObject(&object);
        Aco_CoreRef* agentRef = nullptr;
        const Result result = FindOutputRef(2, false, agentRef);
        if (agentRef != nullptr) {
            SetOrResetRef(*agentRef, agent);
        }
        return result;
    });
}

Aco_AIMainCC::Result Aco_AIMainCC::RunRemoveAgentBy3DObject() {
    return RunWithMainAndObject([](AIMainBase& main, Core::I3DObject& object) {
        main.RemoveAgentsBy3DObject(&object);
        return Result::Done;
    });
}

Aco_AIMainCC::Result Aco_AIMainCC::RunRemoveAgentByCoreRef() {
    return RunWithMain([this](AIMainBase& main) {
        AIAgentBase* agent = nullptr;
        if (const Result result = ReadRef(1, agent); result != Result::Done) {
            return result;
        }
        main.RemoveAgent(agent);
        return Result::Done;
    });
}

Aco_AIMainCC::Result Aco_AIMainCC::RunRemoveAllAgents() {
    return RunWithMain([this](AIMainBase& main) {
        // Any nonzero answer from the main counts as a refusal.
        if (main.RemoveAllAgents() != 0) {
            ShowMessage("aiMain->RemoveAllAgents()");
            return Result::Refused;
        }
        return Result::Done;
    });
}

Aco_AIMainCC::Result Aco_AIMainCC::RunSetNavMesh() {
    return RunWithMain([this](AIMainBase& main) {
        Core::NavMesh* navMesh = nullptr;
        if (const Result result = ReadRef(1, navMesh); result != Result::Done) {
            return result;
        }
        // An uninitialized mesh is refused with 3, and SetNavMesh is not called.
        if (!navMesh->IsInitialized()) {
            ShowMessage("NoInitializedMesh");
            return Result::InvalidForAI;
        }
        main.SetNavMesh(navMesh);
        return Result::Done;
    });
}

Aco_AIMainCC::Result Aco_AIMainCC::RunGetNavMesh() {
    return RunWithMain([this](AIMainBase& main) {
        Aco_CoreRef* navMeshRef = nullptr;
        // The output is optional: an unconnected link gives Done, and a main without a mesh resets
        // the link.
        const Result result = FindOutputRef(1, false, navMeshRef);
        if (navMeshRef != nullptr) {
            SetOrResetRef(*navMeshRef, main.GetNavMesh());
        }
        return result;
    });
}

Aco_AIMainCC::Result Aco_AIMainCC::RunAddPriorityArea() {
    return RunWithMainAndObject([this](AIMainBase& main, Core::I3DObject& object) {
        // An unlinked radius or priority reads as 0. The priority is truncated, so 50.7 becomes
        // 50.
        const float radius = ReadValue(2, 0.0f);
        const int priority = TruncateToInt(ReadValue(3, 0.0f));
        // The main answers with the channel's own codes (0 or 3).
        return static_cast<Result>(main.AddPriorityArea(&object, radius, priority));
    });
}

Aco_AIMainCC::Result Aco_AIMainCC::RunRemovePriorityAreaOfObject() {
    return RunWithMainAndObject([](AIMainBase& main, Core::I3DObject& object) {
        return static_cast<Result>(main.RemovePriorityAreaOfObject(&object));
    });
}

Aco_AIMainCC::Result Aco_AIMainCC::RunSetParentObject() {
    return RunWithMainAndObject([](AIMainBase& main, Core::I3DObject& object) {
        main.SetParentObject(&object);
        return Result::Done;
    });
}

Aco_AIMainCC::Result Aco_AIMainCC::RunRemoveParentObject() {
    return RunWithMain([](AIMainBase& main) {
        main.SetParentObject(nullptr);
        return Result::Done;
    });
}

Aco_AIMainCC::Result Aco_AIMainCC::RunRegisterEventListener() {
    Core::RefSupport* ref = nullptr;
    // Asks for any RefSupport, so that a reference of the wrong class gets 3 and NotAnEventThrower
    // below instead of 106.
    if (const Result result = ReadRef(0, ref); result != Result::Done) {
        return result;
    }
    auto* thrower = dynamic_cast<EventThrower*>(ref);
    if (thrower == nullptr) {
        ShowMessage("NotAnEventThrower");
        return Result::InvalidForAI;
    }
    // Any earlier listener is dropped first, so the channel holds at most one. The thrower is set
    // before Register is called.
    UnregisterEventListener();
    _listener = std::make_unique<CCEventListener>(this);
    _listener->thrower = thrower;
    _listener->Register();
    return Result::Done;
}

Aco_AIMainCC::Result Aco_AIMainCC::RunUnregisterEventListener() {
    // Acts on the AIMainCC channel wired to link 0, not on this one. That channel's listener is
    // dropped, and this channel's own listener, if any, stays.
    A3d_Channel* child = GetChild(0);
    if (child == nullptr) {
        return ShowLinkMissing(0);
    }
    auto* other = dynamic_cast<Aco_AIMainCC*>(child);
    if (other == nullptr) {
        return ShowLinkInvalid(0);
    }
    // A linked channel that has no listener gives 1 and is left as it is.
    if (!other->HasEventListener()) {
        ShowMessage("NotARegisteredListener");
        return Result::Refused;
    }
    other->UnregisterEventListener();
    return Result::Done;
}

Aco_AIMainCC::Result Aco_AIMainCC::RunSetScenario() {
    return RunWithMain([this](AIMainBase& main) {
        Core::Scenario* scenario = nullptr;
        if (const Result result = ReadRef(1, scenario); result != Result::Done) {
            return result;
        }
        main.SetScenario(scenario);
        return Result::Done;
    });
}

Aco_AIMainCC::Result Aco_AIMainCC::RunResetScenario() {
    return RunWithMain([](AIMainBase& main) {
        main.SetScenario(nullptr);
        return Result::Done;
    });
}

Aco_AIMainCC::Result Aco_AIMainCC::RunAddPointToRADArea() {
    return RunWithMain([this](AIMainBase& main) {
        // Only PointType is checked. The string and vectors are read with the fallbacks given
        // here, and an unconnected value link reads as 0.
        const std::string areaName = CE_GetStringPointer(1, "");
        const OrloMathLib::Vec3 areaLocation = CE_GetVector(2, {});
        const float areaRadius = ReadValue(3, 0.0f);
        const OrloMathLib::Vec3 pointLocation = CE_GetVector(4, {});
        const float pointYaw = ReadValue(5, 0.0f);
        int pointType = 0;
        // PointType is clamped to 0..4 like any enum link. If its link fails, nothing is added,
        // even though the other values were already read.
        if (const Result result = ReadEnum(6, CustomEnumMode::RADPointType, pointType);
            result != Result::Done) {
            return result;
        }
        DeployerCommands::AddPointToArea(main, areaName, areaLocation, areaRadius, pointLocation, pointYaw,
                                         pointType);
        return Result::Done;
    });
}

Aco_AIMainCC::Result Aco_AIMainCC::RunAddAgentToRADArea() {
    // This command has no AIMain link: the agent at link 0 is handed to the deployer commands
    // without a main.
    AIAgentBase* agent = nullptr;
    if (const Result result = ReadRef(0, agent); result != Result::Done) {
        return result;
    }
    DeployerCommands::AddAgentToArea(*agent, CE_GetStringPointer(1, ""));
    return Result::Done;
}

Aco_AIMainCC::Result Aco_AIMainCC::RunAddAgentToAllRADAreas() {
    AIAgentBase* agent = nullptr;
    if (const Result result = ReadRef(0, agent); result != Result::Done) {
        return result;
    }
    DeployerCommands::AddAgentToAllAreas(*agent);
    return Result::Done;
}

void Aco_AIMainCC::SetOrResetRef(Aco_CoreRef& link, Core::RefSupport* ref) {
    if (ref != nullptr) {
        link.SetRef(ref);
    } else {
        link.ResetRef();
    }
}
