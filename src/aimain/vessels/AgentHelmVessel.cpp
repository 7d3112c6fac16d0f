/*
 * Answers the helm's questions about one vessel agent by reading the agent's control state, the
 * physics model of its type record, its configuration, its path follower and its command handler.
 * Each getter checks the part it reads and falls back to a zero vector, zero, false or null when
 * that part is absent, so the helm can query an agent that is only partly set up. Speed-command
 * behaviours are requested through the command handler, which decides whether a new one is due.
 */
#include "aimain/vessels/AgentHelmVessel.h"

#include <cfloat>

#include "aimain/vessels/AIAgentVessel.h"
#include "aimain/vessels/AgentConfiguration.h"
#include "aimain/vessels/CommandHandler.h"
#include "aimain/vessels/VesselPathFollower.h"

using OrloMathLib::Vec3;

namespace {

// Null when the agent has no type record; the physics-model getters below then answer 0.
const PhysicsModel* ModelOf(const AIAgentVessel& agent) {
    return agent.typeRecord ? agent.typeRecord->GetPhysicsModel() : nullptr;
}

}  // namespace

Vec3 AgentHelmVessel::GetPosition() const {
    return _agent->control ? _agent->control->position : Vec3{};
}

Vec3 AgentHelmVessel::GetForward() const {
    return _agent->control ? _agent->control->direction : Vec3{};
}

Vec3 AgentHelmVessel::GetSide() const {
    return _agent->control ? _agent->control->side : Vec3{};
}

float AgentHelmVessel::GetSpeed() const {
    return _agent->control ? _agent->control->speed : 0.0f;
}

float AgentHelmVessel::GetYaw() const {
    return _agent->control ? _agent->control->yaw : 0.0f;
}

float AgentHelmVessel::GetTargetYaw() const {
    return _agent->control ? _agent->control->targetYaw : 0.0f;
}

float AgentHelmVessel::GetMaxSpeed() const {
    const PhysicsModel* model = ModelOf(*_agent);
    return model ? model->GetMaxSpeed() : 0.0f;
}

float AgentHelmVessel::GetPreferredSpeed() const {
    const PhysicsModel* model = ModelOf(*_agent);
    return model ? model->GetPreferredSpeed() : 0.0f;
}

float AgentHelmVessel::GetSpeedForTurnRate(float turnRate) const {
    const PhysicsModel* model = ModelOf(*_agent);
    return model ? model->GetSpeedForTurnRate(turnRate) : 0.0f;
}

float AgentHelmVessel::GetTurnDiameter(float speed) const {
    const PhysicsModel* model = ModelOf(*_agent);
    return model ? model->GetTurnDiameter(speed) : 0.0f;
}

bool AgentHelmVessel::GetConfigurationBool(int key) const {
    // False when the agent has no configuration, so a missing configuration and a false key look
    // the same.
    return _agent->configuration && _agent->configuration->GetBool(key);
}

float AgentHelmVessel::GetConfigurationFloat(int key) const {
    return _agent->configuration ? _agent->configuration->GetFloat(key) : 0.0f;
}

bool AgentHelmVessel::GetDoLODCheck() const {
    return _agent->doLODCheck;
}

int AgentHelmVessel::GetLODLevel() const {
    return _agent->lodLevel;
}

const WaypointQueue* AgentHelmVessel::GetWaypointQueue() const {
    // The path follower itself serves as the waypoint queue; null when the agent has none.
    return _agent->GetVesselPathFollower();
}

float AgentHelmVessel::GetPathWidth() const {
    const VesselPathFollower* follower = _agent->GetVesselPathFollower();
    return follower ? follower->GetNarrowestGateWidth() : FLT_MAX;
}

Behavior* AgentHelmVessel::TakeNewSpeedCommandBehavior() {
    // Null without a command handler; otherwise the handler hands out a behaviour only while a
    // speed order runs without one.
    return _agent->commandHandler ? _agent->commandHandler->EnsureSpeedBehavior() : nullptr;
}

void AgentHelmVessel::OnSpeedCommandBehaviorDestroyed(const SpeedCommandBehavior* behavior) {
    if (_agent->commandHandler) {
        _agent->commandHandler->OnSpeedBehaviorDestroyed(behavior);
    }
}
