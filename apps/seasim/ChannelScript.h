#pragma once
// The scene's script as an engine script wires it: one command channel per command step, links to
// child channels holding references, enumerations, values, strings, vectors and triggers.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "SceneDescription.h"
#include "SceneError.h"
#include "main/LinkKind.h"

class A3d_Channel;
class AIMainBase;
class Aco_AIMainCC;

namespace Core {
class RefSupport;
}

namespace Seasim {

class EventJournal;
class SceneWorld;

/// Binds every step before anything runs (command and link names, references, variables), then
/// runs the steps in order. A variable is the child channel a command writes; later steps link the
/// same channel, as wires do in an engine script.
class ChannelScript {
public:
    ChannelScript(SceneWorld& world, EventJournal& journal);
    ChannelScript(const ChannelScript&) = delete;
    ChannelScript& operator=(const ChannelScript&) = delete;
    /// Drops the channels (listeners leave their throwers), then destroys the AI mains the script
    /// created and did not destroy itself.
    ~ChannelScript();

    /// Checks and wires the scene's script; the orders' agent variables must be bound by it.
    bool Bind(const SceneDescription& scene, SceneError& error);
    /// Runs the bound top-level steps in order; the number of steps whose result was not 0.
    int Run();

    /// The reference a variable holds now (an AI main, an agent), or null.
    Core::RefSupport* GetReference(const std::string& variable) const;
    /// Every AI main the script created that still exists.
    std::vector<AIMainBase*> LiveMains() const;

    /// The display names and link names of the channel's commands (for messages and docs).
    static std::vector<std::string> CommandNames();

private:
    struct Variable;
    struct BoundStep;

    std::vector<BoundStep> BindSteps(const std::vector<ScriptStep>& steps);
    BoundStep BindCommand(const ScriptStep& step);
    void BindLink(const ScriptStep& step, BoundStep& bound, unsigned linkIndex, const std::string& linkName,
                  LinkKind kind, bool reads);
    int RunSteps(const std::vector<BoundStep>& steps);
    int RunStep(const BoundStep& step);
    void RecordOutputs(const BoundStep& step);

    template <class T, class... Args>
    T* Own(Args&&... args);

    SceneWorld& _world;
    EventJournal& _journal;
    std::string _file;
    std::vector<std::unique_ptr<A3d_Channel>> _children;
    std::vector<std::unique_ptr<Aco_AIMainCC>> _channels;
    std::map<std::string, std::unique_ptr<Variable>> _variables;
    std::vector<BoundStep> _steps;
    /// Mains the script created, with their trigger side taken while they lived: a main that a
    /// later command destroyed is recognised by its trigger no longer being registered.
    struct CreatedMain;
    std::vector<CreatedMain> _createdMains;
};

}  // namespace Seasim
