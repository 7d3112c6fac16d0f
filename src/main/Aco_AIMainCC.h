#pragma once
// The command channel: the one channel class the module contributes, through which scripts create
// AI mains, attach agents, set meshes, scenarios and areas, and listen for AI events.

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "Channel/Aco_CustomEnum.h"
#include "Channel/Aco_FloatChannel.h"
#include "CustomEnums/AIEventType.h"
#include "main/MultiModeChannel.h"

class AIMainBase;
class Aco_AIMainCC;
class Aco_CoreRef;
class CCEventListener;

/// Explicitly instantiated with the module; other translation units use that instance.
extern template class MultiModeChannel<Aco_FloatChannel, Aco_AIMainCC>;

namespace Core {
class RefSupport;
}

/// A script selects a command (mode), wires its links and evaluates the channel; the value is the
/// command's result code: 0 done, 1 refused or unknown, 3 invalid for the AI, 105 a required link
/// is not connected, 106 a link holds the wrong kind of object.
class Aco_AIMainCC : public MultiModeChannel<Aco_FloatChannel, Aco_AIMainCC> {
public:
    static constexpr const char* kClassName = "Aco_AIMainCC";
    /// Name of the channel class as the engine lists it.
    static constexpr const char* kChannelClassName = "AIMainCC";
    static constexpr ChannelGuid kChannelGuid =
        ChannelGuid::FromString("5f84a7c2-e12a-4244-b7aa-c492fd4168a8");

    /// Result codes of the commands; the channel's value carries them as numbers.
    enum class Result : int {
        Done = 0,
        Refused = 1,
        InvalidForAI = 3,
        LinkMissing = 105,
        LinkInvalid = 106,
    };

    /// Mode ids of the commands, as scripts select them.
    enum class CommandId : unsigned {
        CreateAIMain = 0,
        DestroyAIMain = 1,
        GetAgentBy3DObject = 100,
        RemoveAgentBy3DObject = 200,
        RemoveAllAgents = 202,
        RemoveAgentByCoreRef = 203,
        SetNavMesh = 300,
        GetNavMesh = 301,
        AgentAdd = 400,
        AgentsLoop = 401,
        AddPriorityArea = 500,
        RemovePriorityAreaOfObject = 501,
        SetParentObject = 600,
        RemoveParentObject = 601,
        RegisterEventListener = 700,
        UnregisterEventListener = 701,
        SetScenario = 800,
        ResetScenario = 801,
        AddPointToRADArea = 900,
        AddAgentToRADArea = 901,
        AddAgentToAllRADAreas = 902,
    };

    Aco_AIMainCC();
    /// A copy has the source's command and links but no listener: a listener has one owner.
    Aco_AIMainCC(const Aco_AIMainCC& other);
    ~Aco_AIMainCC() override;

    ChannelGuid GetChannelGuid() const override { return kChannelGuid; }
    bool IsOfType(const ChannelGuid& guid) const override {
        return guid == kChannelGuid || Aco_FloatChannel::IsOfType(guid);
    }

    /// Declares the dependency on the float channel class.
    static void DoDependencyInit(std::vector<ChannelGuid>& list);

    /// Runs the current command once per render pass and yields its result code.
    float GetFloat() override;
    /// Called by the channel's listener for every event of the thrower it listens to.
    void OnEvent(CustomEnums::AIEventType type);
    /// Drops the listener: 1 when there is none, else 0.
    int UnregisterEventListener();
    bool HasEventListener() const { return _listener != nullptr; }

protected:
    void InitializeModes() override;
    void ModeIsSet() override {}

private:
    struct Command;
    static const std::vector<Command>& Commands();

    Result RunCreateAIMain();
    Result RunDestroyAIMain();
    Result RunAgentAdd();
    Result RunAgentsLoop();
    Result RunGetAgentBy3DObject();
    Result RunRemoveAgentBy3DObject();
    Result RunRemoveAgentByCoreRef();
    Result RunRemoveAllAgents();
    Result RunSetNavMesh();
    Result RunGetNavMesh();
    Result RunAddPriorityArea();
    Result RunRemovePriorityAreaOfObject();
    Result RunSetParentObject();
    Result RunRemoveParentObject();
    Result RunRegisterEventListener();
    Result RunUnregisterEventListener();
    Result RunSetScenario();
    Result RunResetScenario();
    Result RunAddPointToRADArea();
    Result RunAddAgentToRADArea();
    Result RunAddAgentToAllRADAreas();

    /// Reads "AIMain" (link 0) and runs the action on it; the result is the action's, or the link's
    /// failure code.
    template <class Action>
    Result RunWithMain(Action action);
    /// The same with "3DObjectRef" (link 1) read after "AIMain".
    template <class Action>
    Result RunWithMainAndObject(Action action);
    /// Writes a reference into a link, or clears the link for null.
    static void SetOrResetRef(Aco_CoreRef& link, Core::RefSupport* ref);

    /// Reads a required reference link holding a T: 0, 105 when unconnected, 106 when the link
    /// holds no reference or one of another class.
    template <class T>
    Result ReadRef(unsigned link, T*& out);
    /// Finds a reference link the command writes: 0 (out null when unconnected and not
    /// required), 105 when required and unconnected, 106 when the child is no reference channel.
    Result FindOutputRef(unsigned link, bool required, Aco_CoreRef*& out);
    /// Reads a required enumeration link as an integer 0..4.
    Result ReadEnum(unsigned link, CustomEnumMode kind, int& out);
    /// A value link's float, or the default when the link is no connected float channel.
    float ReadValue(unsigned link, float defaultValue);
    void WriteValue(unsigned link, float value);

    Result ShowLinkMissing(unsigned link);
    Result ShowLinkInvalid(unsigned link);
    void ShowMessage(const char* message);

    std::unique_ptr<CCEventListener> _listener;
};
