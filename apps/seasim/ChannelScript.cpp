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

namespace Seasim {
namespace {

constexpr int kSerializerFlagStandard = 0;

bool IsVariableName(const std::string& text) {
    return text.size() > 1 && text[0] == '$';
}

/// Names of an enumeration link's values, by link name; links without a list take numbers only.
std::vector<std::string> EnumerationKeys(const std::string& linkName) {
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

std::string Quoted(const std::vector<std::string>& names) {
    std::string text;
    for (std::size_t i = 0; i < names.size(); ++i) {
        text += (i == 0 ? "\"" : ", \"") + names[i] + "\"";
    }
    return text;
}

/// What a link of a type takes, for messages.
std::string LinkExpectation(const std::string& typeName, bool reads) {
    if (!reads) {
        return typeName == "Generic" ? "a list of steps run when the trigger fires"
                                     : "a $variable the command writes into";
    }
    if (typeName == "CoreRef") {
        return "an object, mesh or scenario name or a $variable";
    }
    if (typeName == "CustomEnum") {
        return "an enumeration key or number, or a $variable";
    }
    if (typeName == "Value") {
        return "a number or a $variable";
    }
    if (typeName == "String") {
        return "a string";
    }
    if (typeName == "Vector") {
        return "a vector [x, y, z] of three numbers";
    }
    if (typeName == "AIMainCC") {
        return "a $variable written by the listening step";
    }
    return "a value of type " + typeName;
}

}  // namespace

/// A child channel a command writes, under the name later steps use.
struct ChannelScript::Variable {
    A3d_Channel* channel = nullptr;
    std::string typeName;
    /// The command channel whose link wrote it.
    Aco_AIMainCC* writer = nullptr;
    std::string boundAt;
};

struct ChannelScript::CreatedMain {
    AIMainBase* main = nullptr;
    const Core::ITrigger* trigger = nullptr;
};

/// A step ready to run: the command channel with its children connected, or an import or log.
struct ChannelScript::BoundStep {
    const ScriptStep* step = nullptr;
    Aco_AIMainCC* channel = nullptr;
    Variable* importTarget = nullptr;
    /// Reference outputs of the command: the channels to look at after it ran.
    std::vector<Aco_CoreRef*> referenceOutputs;
};

ChannelScript::ChannelScript(SceneWorld& world, EventJournal& journal) : _world(world), _journal(journal) {}

ChannelScript::~ChannelScript() {
    _steps.clear();
    _channels.clear();
    _children.clear();
    for (AIMainBase* main : LiveMains()) {
        delete main;
    }
}

template <class T, class... Args>
T* ChannelScript::Own(Args&&... args) {
    auto channel = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = channel.get();
    _children.push_back(std::move(channel));
    return raw;
}

std::vector<std::string> ChannelScript::CommandNames() {
    Aco_AIMainCC probe;
    probe.BuildModesList(false);
    std::vector<std::string> names;
    probe.GetModeNames(names);
    return names;
}

bool ChannelScript::Bind(const SceneDescription& scene, SceneError& error) {
    _file = scene.file;
    try {
        _steps = BindSteps(scene.script);
        auto requireAgent = [this](const std::string& variable, const std::string& path) {
            const auto it = _variables.find(variable);
            if (it == _variables.end() || it->second->typeName != "CoreRef") {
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
    for (const ScriptStep& step : steps) {
        switch (step.kind) {
            case StepKind::Command:
                bound.push_back(BindCommand(step));
                break;
            case StepKind::Import: {
                const auto it = _variables.find(step.importTarget);
                if (it == _variables.end() || it->second->typeName != "CoreRef") {
                    throw SceneError{_file, step.jsonPath + ".import",
                                     "a $variable bound by an earlier step to an AI main or agent (\"" +
                                         step.importTarget + "\" is not bound)"};
                }
                BoundStep importStep;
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
    _channels.push_back(std::move(channel));

    std::vector<std::string> linkNames;
    for (const ChildCreation& link : mode->Children) {
        linkNames.push_back(link.linkName);
    }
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
        BindLink(step, bound, index, linkName, link.typeName, link.direction == 1);
    }
    return bound;
}

void ChannelScript::BindLink(const ScriptStep& step, BoundStep& bound, unsigned linkIndex,
                             const std::string& linkName, const std::string& typeName, bool reads) {
    const std::string path = step.jsonPath + ".links." + linkName;
    const nlohmann::json& value = step.links.at(linkName);
    const std::string expected = LinkExpectation(typeName, reads);
    auto fail = [&](const std::string& what) -> SceneError {
        std::string shown = value.dump();
        if (shown.size() > 60) {
            shown = shown.substr(0, 57) + "...";
        }
        return SceneError{_file, path, what + " (got " + shown + ")"};
    };

    if (!reads) {
        if (typeName == "Generic") {
            if (!value.is_array()) {
                throw fail(expected);
            }
            const auto found = step.triggers.find(linkName);
            static const std::vector<ScriptStep> kNoSteps;
            const std::vector<ScriptStep>& steps = found == step.triggers.end() ? kNoSteps : found->second;
            auto triggerSteps = std::make_shared<std::vector<BoundStep>>(BindSteps(steps));
            auto* trigger = Own<Aco_TriggerChannel>([this, triggerSteps]() { RunSteps(*triggerSteps); });
            bound.channel->LinkChild(linkIndex, trigger);
            return;
        }
        if (!value.is_string() || !IsVariableName(value.get<std::string>())) {
            throw fail(expected);
        }
        const std::string name = value.get<std::string>();
        A3d_Channel* child = nullptr;
        if (typeName == "CoreRef") {
            auto* ref = Own<Aco_CoreRef>();
            bound.referenceOutputs.push_back(ref);
            child = ref;
        } else if (typeName == "CustomEnum") {
            child = Own<Aco_CustomEnum>();
        } else {
            child = Own<Aco_FloatChannel>();
        }
        bound.channel->LinkChild(linkIndex, child);
        auto variable = std::make_unique<Variable>();
        variable->channel = child;
        variable->typeName = typeName == "CoreRef" || typeName == "CustomEnum" ? typeName : "Value";
        variable->writer = bound.channel;
        variable->boundAt = path;
        _variables[name] = std::move(variable);
        return;
    }

    // A link the command reads: a variable written earlier, or a constant child.
    if (value.is_string() && IsVariableName(value.get<std::string>())) {
        const std::string name = value.get<std::string>();
        const auto it = _variables.find(name);
        if (it == _variables.end()) {
            throw fail(expected + "; \"" + name + "\" is not bound by an earlier step");
        }
        Variable& variable = *it->second;
        if (typeName == "AIMainCC") {
            bound.channel->LinkChild(linkIndex, variable.writer);
            return;
        }
        const std::string wanted = typeName == "CoreRef" || typeName == "CustomEnum" ? typeName : "Value";
        if (variable.typeName != wanted) {
            throw fail(expected + "; \"" + name + "\" holds a " + variable.typeName + ", bound at " +
                       variable.boundAt);
        }
        bound.channel->LinkChild(linkIndex, variable.channel);
        return;
    }
    A3d_Channel* child = nullptr;
    if (typeName == "CoreRef") {
        if (!value.is_string()) {
            throw fail(expected);
        }
        const std::string name = value.get<std::string>();
        Core::RefSupport* ref = nullptr;
        if (Core::SceneObject* object = _world.FindObject(name)) {
            ref = object;
        } else if (Core::NavMesh* mesh = _world.FindMesh(name)) {
            ref = mesh;
        } else if (name == SceneWorld::kScenarioName) {
            ref = &_world.GetScenario();
        }
        if (!ref) {
            throw fail(expected + "; no object, mesh or scenario is called \"" + name + "\"");
        }
        child = Own<Aco_CoreRef>(ref);
    } else if (typeName == "CustomEnum") {
        const std::vector<std::string> keys = EnumerationKeys(linkName);
        float number = 0.0f;
        if (value.is_number()) {
            const double raw = value.get<double>();
            if (!std::isfinite(raw) || std::floor(raw) != raw || raw < 0.0 || raw > 4.0) {
                throw fail("an enumeration value from 0 to 4");
            }
            number = static_cast<float>(raw);
        } else if (value.is_string() && !keys.empty()) {
            const auto found = std::find(keys.begin(), keys.end(), value.get<std::string>());
            if (found == keys.end()) {
                throw fail("an enumeration key: " + Quoted(keys));
            }
            number = static_cast<float>(found - keys.begin());
        } else {
            throw fail(keys.empty() ? std::string("an enumeration number")
                                    : "an enumeration key: " + Quoted(keys));
        }
        child = Own<Aco_CustomEnum>(number, CustomEnumMode::AIMainType);
    } else if (typeName == "Value") {
        if (!value.is_number()) {
            throw fail(expected);
        }
        auto* number = Own<Aco_FloatChannel>();
        number->SetFloat(value.get<float>());
        child = number;
    } else if (typeName == "String") {
        if (!value.is_string()) {
            throw fail(expected);
        }
        child = Own<Aco_StringChannel>(value.get<std::string>());
    } else if (typeName == "Vector") {
        if (!value.is_array() || value.size() != 3 || !value[0].is_number() || !value[1].is_number() ||
            !value[2].is_number()) {
            throw fail(expected);
        }
        child = Own<Aco_VectorChannel>(
            OrloMathLib::Vec3{value[0].get<float>(), value[1].get<float>(), value[2].get<float>()});
    } else {
        throw fail(expected);
    }
    bound.channel->LinkChild(linkIndex, child);
}

int ChannelScript::Run() {
    globalEngine.BeginRenderPass();
    return RunSteps(_steps);
}

int ChannelScript::RunSteps(const std::vector<BoundStep>& steps) {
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
        auto* entity = dynamic_cast<Core::EntityBase*>(
            bound.importTarget->channel ? static_cast<Aco_CoreRef*>(bound.importTarget->channel)->GetRef()
                                        : nullptr);
        std::string text = step.text;
        code = entity ? entity->Import(kSerializerFlagStandard, text) : 106;
        record["import"] = step.importTarget;
        if (!step.textFile.empty()) {
            record["text_file"] = step.textFile;
        }
    } else {
        bound.channel->ForgetRenderCount();
        code = static_cast<int>(std::lround(bound.channel->GetFloat()));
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
            _createdMains.push_back({main, main});
        }
    }
}

Core::RefSupport* ChannelScript::GetReference(const std::string& variable) const {
    const auto it = _variables.find(variable);
    if (it == _variables.end() || it->second->typeName != "CoreRef") {
        return nullptr;
    }
    return static_cast<Aco_CoreRef*>(it->second->channel)->GetRef();
}

std::vector<AIMainBase*> ChannelScript::LiveMains() const {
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
