/*
 * Turns a scene's script into command channels and runs them. Bind resolves each step: a command
 * becomes an Aco_AIMainCC set to the named mode, and each of its links gets a child channel. That
 * child is a constant, a variable written by an earlier step's output link, or a trigger whose
 * step list is bound the same way. Run then evaluates the steps in order and journals each one,
 * collecting the AI mains that reference outputs produced. LiveMains reports those still
 * registered, and the destructor deletes them. Bind has to come before Run.
 */
#include "ChannelScript.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Channel/Aco_CoreRef.h"
#include "Channel/Aco_CustomEnum.h"
#include "Channel/Aco_StringChannel.h"
#include "Channel/Aco_TriggerChannel.h"
#include "Channel/Aco_VectorChannel.h"
#include "Channel/EngineInterface.h"
#include "Core/CoreEngine.h"
#include "Core/NavMesh.h"
#include "CustomEnums/AIEventType.h"
#include "CustomEnums/AIMainType.h"
#include "CustomEnums/DeployPointType.h"
#include "EventJournal.h"
#include "SceneWorld.h"
#include "aimain/AIMainBase.h"
#include "main/Aco_AIMainCC.h"
#include "main/LinkKind.h"

namespace Seasim {
namespace {

constexpr int kSerializerFlagStandard = 0;

bool IsVariableName(const std::string& text) {
    // Needs at least one character after the dollar: "$a" is a name, "$" and "a$" are not.
    return text.size() > 1 && text[0] == '$';
}

/// Names of an enumeration link's values, by link name; links without a list take numbers only.
std::vector<std::string> EnumerationKeys(const std::string& linkName) {
    // Each name function is read from 0 until it returns null, so a key's position in the list is
    // its numeric value.
    std::vector<std::string> keys;
    if (linkName == "AIMainType") {
        for (int value = 0; CustomEnums::AIMainTypeName(value); ++value) {
            keys.push_back(CustomEnums::AIMainTypeName(value));
        }
    } else if (linkName == "EventType") {
        for (int value = 0; CustomEnums::AIEventTypeName(value); ++value) {
            keys.push_back(CustomEnums::AIEventTypeName(value));
        }
    } else if (linkName == "PointType") {
        for (int value = 0; CustomEnums::DeployPointTypeName(value); ++value) {
            keys.push_back(CustomEnums::DeployPointTypeName(value));
        }
    }
    return keys;
}

// E.g. the names a and b give "a", "b", each in double quotes; an empty list gives an empty
// string.
std::string Quoted(const std::vector<std::string>& names) {
    std::string text;
    for (std::size_t i = 0; i < names.size(); ++i) {
        text += (i == 0 ? "\"" : ", \"") + names[i] + "\"";
    }
    return text;
}

/// What a link of a kind takes, for messages.
std::string LinkExpectation(LinkKind kind, bool reads) {
    if (!reads) {
        // For written links, a Generic one is a trigger's step list and any other kind is a
        // variable the command fills.
        return kind == LinkKind::Generic ? "a list of steps run when the trigger fires"
                                         : "a $variable the command writes into";
    }
    switch (kind) {
        case LinkKind::CoreRef:
            return "an object, mesh or scenario name or a $variable";
        case LinkKind::CustomEnum:
            return "an enumeration key or number, or a $variable";
        case LinkKind::Value:
            return "a number or a $variable";
        case LinkKind::String:
            return "a string";
        case LinkKind::Vector:
            return "a vector [x, y, z] of three numbers";
        case LinkKind::AIMainCC:
            return "a $variable written by the listening step";
        case LinkKind::Generic:
            break;
    }
    // A read Generic link falls through to this text built from the type name.
    return std::string("a value of type ") + LinkTypeName(kind);
}

/// The kind of channel a written link leaves in its variable: references and enumerations as they are,
/// everything else as a number.
LinkKind VariableKind(LinkKind kind) {
    // E.g. a Vector or String output leaves a Value variable, matching the float channel
    // BindOutput creates for it.
    return kind == LinkKind::CoreRef || kind == LinkKind::CustomEnum ? kind : LinkKind::Value;
}

}  // namespace

/// A child channel a command writes, under the name later steps use.
struct ChannelScript::Variable {
    // Owned by _children; for CoreRef variables it is always the Aco_CoreRef that BindOutput
    // creates.
    A3d_Channel* channel = nullptr;
    LinkKind kind = LinkKind::Value;
    /// The command channel whose link wrote it.
    Aco_AIMainCC* writer = nullptr;
    // The JSON path of the output link, shown when a later step reads the variable as the wrong
    // kind.
    std::string boundAt;
};

struct ChannelScript::CreatedMain {
    AIMainBase* main = nullptr;
    // The same main seen as a trigger; LiveMains asks the engine whether it is still registered.
    const Core::ITrigger* trigger = nullptr;
};

/// A step ready to run: the command channel with its children connected, or an import or log.
struct ChannelScript::BoundStep {
    const ScriptStep* step = nullptr;
    Aco_AIMainCC* channel = nullptr;
    // Set only for import steps; channel is set only for command steps, so a log step carries just
    // step.
    Variable* importTarget = nullptr;
    /// Reference outputs of the command: the channels to look at after it ran.
    std::vector<Aco_CoreRef*> referenceOutputs;
};

ChannelScript::ChannelScript(SceneWorld& world, EventJournal& journal) : _world(world), _journal(journal) {}

ChannelScript::~ChannelScript() {
    // Steps and command channels go before the child channels they link to, and mains go last.
    // Only mains that LiveMains still reports are deleted, each once even when recorded twice.
    _steps.clear();
    _channels.clear();
    _children.clear();
    for (AIMainBase* main : LiveMains()) {
        delete main;
    }
}

template <class T, class... Args>
T* ChannelScript::Own(Args&&... args) {
    // The script owns every child channel; the raw pointer stays valid until the destructor clears
    // _children.
    auto channel = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = channel.get();
    _children.push_back(std::move(channel));
    return raw;
}

std::vector<std::string> ChannelScript::CommandNames() {
    // A fresh channel used only to list the mode names; nothing is bound to it.
    Aco_AIMainCC probe;
    probe.BuildModesList(false);
    std::vector<std::string> names;
    probe.GetModeNames(names);
    return names;
}

bool ChannelScript::Bind(const SceneDescription& scene, SceneError& error) {
    // Kept for every SceneError message. Any error thrown while binding is caught below, copied
    // into error, and turned into false.
    _file = scene.file;
    try {
        _steps = BindSteps(scene.script);
        auto requireAgent = [this](const std::string& variable, const std::string& path) {
            const auto it = _variables.find(variable);
            // Orders and expectations name agents, so their variable must exist and come from a
            // reference output; a number or enumeration variable is refused.
            if (it == _variables.end() || it->second->kind != LinkKind::CoreRef) {
                throw SceneError{
                    _file, path,
                    "a $variable that a script step binds to an agent (\"" + variable + "\" is not bound)"};
            }
        };
        for (const OrderSpec& order : scene.orders) {
            requireAgent(order.agent, order.jsonPath + ".agent");
        }
        for (const auto& [variable, goals] : scene.expect.goalsReached) {
            requireAgent(variable, "expect.goals_reached." + variable);
        }
        for (const auto& [variable, names] : scene.expect.events) {
            requireAgent(variable, "expect.events." + variable);
        }
        for (const auto& [variable, distance] : scene.expect.minDistance) {
            requireAgent(variable, "expect.min_distance." + variable);
        }
    } catch (const SceneError& fault) {
        error = fault;
        return false;
    }
    return true;
}

std::vector<ChannelScript::BoundStep> ChannelScript::BindSteps(const std::vector<ScriptStep>& steps) {
    std::vector<BoundStep> bound;
    // Steps are bound in order, and variables are registered as their output links are bound, so a
    // step can read only variables bound by steps before it.
    for (const ScriptStep& step : steps) {
        switch (step.kind) {
            case StepKind::Command:
                bound.push_back(BindCommand(step));
                break;
            case StepKind::Import: {
                const auto it = _variables.find(step.importTarget);
                if (it == _variables.end() || it->second->kind != LinkKind::CoreRef) {
                    throw SceneError{_file, step.jsonPath + ".import",
                                     "a $variable bound by an earlier step to an AI main or agent (\"" +
                                         step.importTarget + "\" is not bound)"};
                }
                BoundStep importStep;
                // Points into the scene's step list, so the SceneDescription given to Bind must
                // outlive the bound steps.
                importStep.step = &step;
                importStep.importTarget = it->second.get();
                bound.push_back(importStep);
                break;
            }
            case StepKind::Log: {
                BoundStep logStep;
                logStep.step = &step;
                bound.push_back(logStep);
                break;
            }
        }
    }
    return bound;
}

ChannelScript::BoundStep ChannelScript::BindCommand(const ScriptStep& step) {
    auto channel = std::make_unique<Aco_AIMainCC>();
    channel->BuildModesList(false);
    const ModeDescription* mode = nullptr;
    std::vector<std::string> names;
    // Every mode name is collected for the error message. The mode whose name equals the step's
    // command becomes current, the last one if names repeat.
    for (unsigned index = 0; index < channel->GetModeCount(); ++index) {
        const unsigned id = channel->GetModeFromIndex(index);
        const ModeDescription* candidate = channel->GetModeDescription(id);
        if (candidate) {
            names.push_back(candidate->Name);
            if (candidate->Name == step.command) {
                mode = candidate;
                channel->SetCurrentMode(id);
            }
        }
    }
    if (!mode) {
        throw SceneError{_file, step.jsonPath + ".command",
                         "a command display name: " + Quoted(names) + " (got \"" + step.command + "\")"};
    }
    BoundStep bound;
    bound.step = &step;
    bound.channel = channel.get();
    // Moving the unique_ptr into _channels leaves the object where it is, so bound.channel stays
    // valid.
    _channels.push_back(std::move(channel));

    std::vector<std::string> linkNames;
    // A link's position among the mode's children is the slot that LinkChild fills.
    for (const ChildCreation& link : mode->Children) {
        linkNames.push_back(link.linkName);
    }
    // Only links the step names are bound, and slots it leaves out get no child. Each name must be
    // one of the mode's links.
    for (const auto& [linkName, value] : step.links.items()) {
        unsigned index = 0;
        while (index < linkNames.size() && linkNames[index] != linkName) {
            ++index;
        }
        if (index == linkNames.size()) {
            throw SceneError{_file, step.jsonPath + ".links." + linkName,
                             "a link of \"" + step.command + "\": " + Quoted(linkNames)};
        }
        const ChildCreation& link = mode->Children[index];
        LinkKind kind = LinkKind::Value;
        if (!LinkKindOfTypeName(link.typeName, kind)) {
            throw SceneError{_file, step.jsonPath + ".links." + linkName,
                             std::string("a link of a known type (\"") + link.typeName + "\" is none)"};
        }
        // Direction 1 is passed as reads; every other direction is bound as a written link.
        BindLink(step, bound, index, linkName, kind, link.direction == 1);
    }
    return bound;
}

/// One link of a command step being bound: where it is, what kind it is and what the scene put there.
struct ChannelScript::LinkSite {
    const ScriptStep& step;
    BoundStep& bound;
    unsigned index;
    std::string name;
    LinkKind kind;
    std::string path;
    const nlohmann::json& value;
    /// What a link of this kind and direction takes, for messages.
    std::string expected;

    /// The scene error at this link: what was wanted, and what stands there (shortened).
    SceneError Fail(const std::string& file, const std::string& what) const {
        // A dump longer than 60 characters is cut to 57 plus "...", e.g. 100 characters are shown
        // as 60.
        std::string shown = value.dump();
        if (shown.size() > 60) {
            shown = shown.substr(0, 57) + "...";
        }
        return SceneError{file, path, what + " (got " + shown + ")"};
    }
};

void ChannelScript::BindLink(const ScriptStep& step, BoundStep& bound, unsigned linkIndex,
                             const std::string& linkName, LinkKind kind, bool reads) {
    const LinkSite link{step,
                        bound,
                        linkIndex,
                        linkName,
                        kind,
                        step.jsonPath + ".links." + linkName,
                        step.links.at(linkName),
                        LinkExpectation(kind, reads)};
    if (!reads) {
        if (kind == LinkKind::Generic) {
            BindTrigger(link);
        } else {
            BindOutput(link);
        }
        return;
    }
    // A link the command reads: a variable written earlier, or a constant child.
    if (link.value.is_string() && IsVariableName(link.value.get<std::string>())) {
        BindVariableInput(link);
        return;
    }
    bound.channel->LinkChild(linkIndex, ConstantChild(link));
}

void ChannelScript::BindTrigger(const LinkSite& link) {
    if (!link.value.is_array()) {
        throw link.Fail(_file, link.expected);
    }
    const auto found = link.step.triggers.find(link.name);
    // A trigger link whose name has no list in the step's triggers gets no steps.
    static const std::vector<ScriptStep> kNoSteps;
    const std::vector<ScriptStep>& steps = found == link.step.triggers.end() ? kNoSteps : found->second;
    // The trigger's steps are bound now, at the enclosing command. Shared ownership keeps them
    // alive in the stored callback, which runs them when the trigger fires and ignores their
    // failure count.
    auto triggerSteps = std::make_shared<std::vector<BoundStep>>(BindSteps(steps));
    auto* trigger = Own<Aco_TriggerChannel>([this, triggerSteps]() { RunSteps(*triggerSteps); });
    link.bound.channel->LinkChild(link.index, trigger);
}

void ChannelScript::BindOutput(const LinkSite& link) {
    if (!link.value.is_string() || !IsVariableName(link.value.get<std::string>())) {
        throw link.Fail(_file, link.expected);
    }
    A3d_Channel* child = nullptr;
    if (link.kind == LinkKind::CoreRef) {
        auto* ref = Own<Aco_CoreRef>();
        // Kept so that RecordOutputs can read what the command put there after it ran.
        link.bound.referenceOutputs.push_back(ref);
        child = ref;
    } else if (link.kind == LinkKind::CustomEnum) {
        child = Own<Aco_CustomEnum>();
    } else {
        child = Own<Aco_FloatChannel>();
    }
    link.bound.channel->LinkChild(link.index, child);
    auto variable = std::make_unique<Variable>();
    variable->channel = child;
    variable->kind = VariableKind(link.kind);
    variable->writer = link.bound.channel;
    variable->boundAt = link.path;
    // A later step writing the same $name replaces the entry, so steps bound after it read the new
    // channel.
    _variables[link.value.get<std::string>()] = std::move(variable);
}

void ChannelScript::BindVariableInput(const LinkSite& link) {
    const std::string name = link.value.get<std::string>();
    const auto it = _variables.find(name);
    if (it == _variables.end()) {
        throw link.Fail(_file, link.expected + "; \"" + name + "\" is not bound by an earlier step");
    }
    Variable& variable = *it->second;
    if (link.kind == LinkKind::AIMainCC) {
        // An AIMainCC link takes the writer command channel itself rather than the variable's
        // channel, and its kind is not checked.
        link.bound.channel->LinkChild(link.index, variable.writer);
        return;
    }
    // E.g. a Value variable given to a CoreRef link fails, and the message names where the
    // variable was bound.
    if (variable.kind != VariableKind(link.kind)) {
        throw link.Fail(_file, link.expected + "; \"" + name + "\" holds a " + LinkTypeName(variable.kind) +
                                   ", bound at " + variable.boundAt);
    }
    link.bound.channel->LinkChild(link.index, variable.channel);
}

A3d_Channel* ChannelScript::ConstantChild(const LinkSite& link) {
    switch (link.kind) {
        case LinkKind::CoreRef:
            return ReferenceChild(link);
        case LinkKind::CustomEnum:
            return EnumerationChild(link);
        case LinkKind::Value:
            if (!link.value.is_number()) {
                throw link.Fail(_file, link.expected);
            }
            return ValueChild(link.value.get<float>());
        case LinkKind::String:
            if (!link.value.is_string()) {
                throw link.Fail(_file, link.expected);
            }
            return Own<Aco_StringChannel>(link.value.get<std::string>());
        case LinkKind::Vector:
            return VectorChild(link);
        case LinkKind::AIMainCC:
        case LinkKind::Generic:
            break;
    }
    // AIMainCC and Generic links take no constant.
    throw link.Fail(_file, link.expected);
}

A3d_Channel* ChannelScript::ReferenceChild(const LinkSite& link) {
    if (!link.value.is_string()) {
        throw link.Fail(_file, link.expected);
    }
    const std::string name = link.value.get<std::string>();
    Core::RefSupport* ref = nullptr;
    // Objects are looked up first, then meshes, then the scenario name, so an object named like a
    // mesh hides it.
    if (Core::SceneObject* object = _world.FindObject(name)) {
        ref = object;
    } else if (Core::NavMesh* mesh = _world.FindMesh(name)) {
        ref = mesh;
    } else if (name == SceneWorld::kScenarioName) {
        ref = &_world.GetScenario();
    }
    if (!ref) {
        throw link.Fail(_file, link.expected + "; no object, mesh or scenario is called \"" + name + "\"");
    }
    return Own<Aco_CoreRef>(ref);
}

A3d_Channel* ChannelScript::EnumerationChild(const LinkSite& link) {
    const std::vector<std::string> keys = EnumerationKeys(link.name);
    float number = 0.0f;
    if (link.value.is_number()) {
        const double raw = link.value.get<double>();
        // Numbers must be whole and from 0 to 4: 2 is taken, while 2.5, -1 and 5 are refused.
        if (!std::isfinite(raw) || std::floor(raw) != raw || raw < 0.0 || raw > 4.0) {
            throw link.Fail(_file, "an enumeration value from 0 to 4");
        }
        number = static_cast<float>(raw);
    } else if (link.value.is_string() && !keys.empty()) {
        const auto found = std::find(keys.begin(), keys.end(), link.value.get<std::string>());
        if (found == keys.end()) {
            throw link.Fail(_file, "an enumeration key: " + Quoted(keys));
        }
        // A key's index in the list is its value, e.g. the third key gives 2.
        number = static_cast<float>(found - keys.begin());
    } else {
        // Strings are refused for links that have no key list.
        throw link.Fail(_file, keys.empty() ? std::string("an enumeration number")
                                            : "an enumeration key: " + Quoted(keys));
    }
    return Own<Aco_CustomEnum>(number, CustomEnumMode::AIMainType);
}

A3d_Channel* ChannelScript::ValueChild(float value) {
    auto* number = Own<Aco_FloatChannel>();
    number->SetFloat(value);
    return number;
}

A3d_Channel* ChannelScript::VectorChild(const LinkSite& link) {
    const nlohmann::json& value = link.value;
    if (!value.is_array() || value.size() != 3 || !value[0].is_number() || !value[1].is_number() ||
        !value[2].is_number()) {
        throw link.Fail(_file, link.expected);
    }
    return Own<Aco_VectorChannel>(
        OrloMathLib::Vec3{value[0].get<float>(), value[1].get<float>(), value[2].get<float>()});
}

int ChannelScript::Run() {
    globalEngine.BeginRenderPass();
    return RunSteps(_steps);
}

int ChannelScript::RunSteps(const std::vector<BoundStep>& steps) {
    // Every step runs even after a failure; the result counts the steps that answered non-zero.
    int failures = 0;
    for (const BoundStep& step : steps) {
        if (RunStep(step) != 0) {
            ++failures;
        }
    }
    return failures;
}

int ChannelScript::RunStep(const BoundStep& bound) {
    const ScriptStep& step = *bound.step;
    if (step.kind == StepKind::Log) {
        // Log steps only write a journal record and always count as success.
        EventJournal::Record record = _journal.Make("log");
        record["step"] = step.jsonPath;
        record["text"] = step.logText;
        _journal.Add(std::move(record));
        return 0;
    }
    int code = 0;
    EventJournal::Record record = _journal.Make("script");
    record["step"] = step.jsonPath;
    if (step.kind == StepKind::Import) {
        // The import target holds an Aco_CoreRef; when its reference is not an entity, the step
        // answers LinkInvalid without importing.
        auto* entity = dynamic_cast<Core::EntityBase*>(
            bound.importTarget->channel ? static_cast<Aco_CoreRef*>(bound.importTarget->channel)->GetRef()
                                        : nullptr);
        std::string text = step.text;
        code = entity ? entity->Import(kSerializerFlagStandard, text)
                      : static_cast<int>(Aco_AIMainCC::Result::LinkInvalid);
        record["import"] = step.importTarget;
        if (!step.textFile.empty()) {
            record["text_file"] = step.textFile;
        }
    } else {
        bound.channel->ForgetRenderCount();
        // The command's float answer rounded to the nearest integer, e.g. 0.4 gives 0 and 1.6
        // gives 2; 0 means success.
        code = static_cast<int>(std::lround(bound.channel->GetFloat()));
        // Read after evaluation, so the reference outputs hold what this run produced.
        RecordOutputs(bound);
        record["command"] = step.command;
        record["links"] = step.links;
    }
    record["code"] = code;
    if (code != 0) {
        // The run goes on; the line still reads "FILE: where: what was expected".
        std::fprintf(stderr, "%s: %s: expected %s%s%s to answer 0; it returned %d\n", _file.c_str(),
                     step.jsonPath.c_str(),
                     step.kind == StepKind::Import ? ("the import into " + step.importTarget).c_str()
                                                   : ("\"" + step.command + "\"").c_str(),
                     step.kind == StepKind::Import ? "" : " ",
                     step.kind == StepKind::Import ? "" : step.links.dump().c_str(), code);
    }
    _journal.Add(std::move(record));
    return code;
}

void ChannelScript::RecordOutputs(const BoundStep& step) {
    for (Aco_CoreRef* output : step.referenceOutputs) {
        if (auto* main = dynamic_cast<AIMainBase*>(output->GetRef())) {
            // A main is added each time a step outputs it, so duplicates are possible; LiveMains
            // removes them.
            _createdMains.push_back({main, main});
        }
    }
}

Core::RefSupport* ChannelScript::GetReference(const std::string& variable) const {
    const auto it = _variables.find(variable);
    // Only CoreRef variables have a reference; other variables and unknown names give null.
    if (it == _variables.end() || it->second->kind != LinkKind::CoreRef) {
        return nullptr;
    }
    return static_cast<Aco_CoreRef*>(it->second->channel)->GetRef();
}

std::vector<AIMainBase*> ChannelScript::LiveMains() const {
    // Mains come in creation order, each once, and only while the engine still has their trigger
    // registered.
    std::vector<AIMainBase*> mains;
    for (const CreatedMain& created : _createdMains) {
        if (Core::CoreEngine::Instance().IsRegistered(created.trigger) &&
            std::find(mains.begin(), mains.end(), created.main) == mains.end()) {
            mains.push_back(created.main);
        }
    }
    return mains;
}

}  // namespace Seasim
