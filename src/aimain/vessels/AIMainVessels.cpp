/*
 * Drives the vessel agents frame by frame and answers questions about the whole fleet. The
 * constructor hooks a vessel configuration manager into the main's stored state, so exporting the
 * main also writes the configurations, and builds the encounter table over the shared rule book.
 * Update spreads full decisions over frames with the nextScheduledAgent cursor. Each time the
 * cursor runs past the list, StartCycle refreshes encounters, runs the deployer and recomputes
 * every level of detail. Removing an agent or an object first clears the encounters and orders of
 * other vessels that point at it.
 */
#include "aimain/vessels/AIMainVessels.h"

#include <algorithm>
#include <cstdio>

#include "Core/ErrorLog.h"
#include "OrloMathLib/HorizontalGeometry.h"
#include "aimain/vessels/CommandHandler.h"
#include "aimain/vessels/VesselAgentConfigurationManager.h"
#include "aimain/vessels/colreg/AgentEncounterTable.h"

using OrloMathLib::Vec3;

namespace {

// Floor of the clearance radius in IsPointFree. A vessel shorter than 75 gets this radius, because
// twice its length would be smaller.
constexpr float kMinimumClearance = 150.0f;

}  // namespace

AIMainVessels::AIMainVessels() {
    auto* manager = new VesselAgentConfigurationManager();
    // Keys are registered at once because each configuration builds its value chunks from the
    // registries when it is created, and that includes configurations read back by Import.
    manager->InitializeKeys();
    configurationManager = manager;
    _stateSerializer.SetTag("AIMainBase");
    _stateSerializer.SetWriteTag(true);
    _stateSerializer.AddChild(manager->GetSerializer());
    // _colregRules is declared before _encounters, so the rule book already exists when the table
    // is built over it.
    _encounters = std::make_unique<AgentEncounterTable>(_colregRules);
}

AIMainVessels::~AIMainVessels() {
    RemoveAllAgents();
    // The table is reset only after every agent is gone.
    _encounters.reset();
    // The agents held pointers into the configurations; the base deletes the manager after them.
    _stateSerializer.RemoveChild(configurationManager->GetSerializer());
}

VesselAgentConfigurationManager* AIMainVessels::GetVesselConfigurationManager() const {
    return static_cast<VesselAgentConfigurationManager*>(configurationManager);
}

AIAgentBase* AIMainVessels::CreateAgent(Core::I3DObject* object, const int* typeData) {
    const int id = typeData ? *typeData : 0;
    VesselAgentConfigurationManager* manager = GetVesselConfigurationManager();
    // This runs on every creation. Because the built-in set is made only when the manager holds
    // none, configurations read by an earlier Import keep that from happening.
    manager->CreateDefaultConfigurations();
    AgentConfiguration* configuration = manager->GetConfiguration(id);
    // For an unknown id no agent is made and the caller gets null.
    if (!configuration) {
        char line[128];
        std::snprintf(line, sizeof line, "AIMainVessels :: NewAgent - Config id %i does not exist", id);
        ERRLOG(line);
        return nullptr;
    }
    return new AIAgentVessel(object, configuration);
}

int AIMainVessels::OnTrigger(int type, void* data) {
    // Only type 0 with an object pointer clears orders, and it does so before the base removes the
    // object's agents.
    if (type == 0 && data) {
        const auto* gone = static_cast<Core::I3DObject*>(data);
        for (AIAgentVessel* agent : _agents) {
            if (agent->GetCommandHandler()) {
                agent->GetCommandHandler()->ForgetObject(gone);
            }
        }
    }
    return AIMain<AIAgentVessel>::OnTrigger(type, data);
}

bool AIMainVessels::Update(float dt) {
    // A zero or near-zero step does nothing: no PreUpdate, no PostUpdate, and the cursor does not
    // move.
    if (dt < 0.000001f) {
        return true;
    }
    const unsigned count = GetAgentsCount();
    // An event listener may remove agents meanwhile: stay within the list as it is now.
    for (unsigned i = 0; i < count && i < _agents.size(); ++i) {
        AIAgentVessel* agent = _agents[i];
        agent->PreUpdate(dt);
        // An every-frame vessel is skipped when it is the cursor's agent, because it gets its full
        // update below in this same frame. On a step over 1, StartCycle updates it instead.
        if (agent->GetDoUpdateEveryFrame() && i != nextScheduledAgent && dt < 1.0f) {
            agent->Update(dt);
        }
    }
    // A long step updates every agent at once and starts a new cycle without moving the cursor.
    if (dt > 1.0f) {
        StartCycle(true, dt);
    } else if (nextScheduledAgent < count && nextScheduledAgent < _agents.size()) {
        _agents[nextScheduledAgent]->Update(dt);
        ++nextScheduledAgent;
    } else {
        nextScheduledAgent = 0;
        StartCycle(false, dt);
    }
    // PostUpdate reaches every agent in the list now, not only the first count.
    for (std::size_t i = 0; i < _agents.size(); ++i) {
        _agents[i]->PostUpdate(dt);
    }
    return true;
}

void AIMainVessels::StartCycle(bool updateEveryAgent, float dt) {
    // Encounters and deployment come first, so the levels of detail and updates below see the
    // agents as the deployer leaves them.
    RefreshEncounters();
    UpdateDeployer();
    for (std::size_t i = 0; i < _agents.size(); ++i) {
        _agents[i]->UpdateLOD();
        // The size is checked again before the list is indexed a second time after UpdateLOD.
        if (updateEveryAgent && i < _agents.size()) {
            _agents[i]->Update(dt);
        }
    }
}

void AIMainVessels::UpdateDeployer() {
    UpdateDeployment();
}

void AIMainVessels::SetEncounterTable(std::unique_ptr<VesselEncounterTable> table) {
    _encounters = std::move(table);
}

void AIMainVessels::RefreshEncounters() {
    // With no table installed, for example after SetEncounterTable(nullptr), there is nothing to
    // refresh.
    if (!_encounters) {
        return;
    }
    _encounters->RefreshAll(_agents);
}

void AIMainVessels::GetEncounterPartners(const AIAgentVessel* agent,
                                         std::vector<AIAgentVessel*>& partners) const {
    if (_encounters) {
        _encounters->GetPartners(agent, partners);
    }
}

void AIMainVessels::OnRemoveAgent(AIAgentBase* agent) {
    // Agents that are not vessels have no encounters or orders here and are ignored.
    auto* removed = dynamic_cast<AIAgentVessel*>(agent);
    if (!removed) {
        return;
    }
    if (_encounters) {
        _encounters->RemoveEncountersOf(removed);
    }
    // Orders of the remaining vessels are cancelled after the encounters end, so no handler keeps
    // aiming at the removed vessel.
    CancelOrdersAimedAt(removed);
}

void AIMainVessels::CancelOrdersAimedAt(const AIAgentVessel* removed) {
    for (AIAgentVessel* agent : _agents) {
        // The removed vessel's own handler is skipped.
        if (agent != removed && agent->GetCommandHandler()) {
            agent->GetCommandHandler()->ForgetAgent(removed);
        }
    }
}

bool AIMainVessels::IsPointFree(const Vec3& position) const {
    for (const AIAgentVessel* agent : _agents) {
        // A vessel without a control has no position and never blocks a point.
        if (!agent->GetControl()) {
            continue;
        }
        // Without a type record the clearance falls back to its floor.
        const float length = agent->GetTypeRecord() ? agent->GetTypeRecord()->GetLength() : 0.0f;
        // Example: a vessel of length 100 blocks points closer than 200, and one of length 40
        // blocks points closer than 150.
        const float clearance = std::max(2.0f * length, kMinimumClearance);
        // Only the horizontal distance counts, so a height difference does not free a point.
        if (HorizontalGeometry::HorizontalDistance(agent->GetControl()->position, position) < clearance) {
            return false;
        }
    }
    return true;
}

Vec3 AIMainVessels::GetFocusPosition() const {
    for (const AIAgentVessel* agent : _agents) {
        if (agent->GetControl() && agent->GetConfiguration() &&
            agent->GetConfiguration()->GetName() == "Player") {
            return agent->GetControl()->position;
        }
    }
    // With no match the result is a default-built Vec3.
    return {};
}

RADAgent* AIMainVessels::AtRADAgent(unsigned index) const {
    // An index out of range gives null instead of reading past the list.
    return index < _agents.size() ? _agents[index] : nullptr;
}

int AIMainVessels::Export(int serializerFlag, std::string& output, int depth) {
    // The manager's serializer is a child of this one, so the configurations are written inside
    // the main's block.
    return _stateSerializer.Export(static_cast<CustomEnums::SerializerFlag>(serializerFlag), output, depth);
}

int AIMainVessels::Import(int serializerFlag, std::string& input) {
    return _stateSerializer.Import(static_cast<CustomEnums::SerializerFlag>(serializerFlag), input);
}

std::string AIMainVessels::GetDebugStatus() const {
    char line[96];
    // snprintf cuts the text at the buffer size instead of writing past it.
    std::snprintf(line, sizeof line, "AIMainVessels: agents: %i updated #: %i",
                  static_cast<int>(GetAgentsCount()), static_cast<int>(nextScheduledAgent));
    return line;
}
