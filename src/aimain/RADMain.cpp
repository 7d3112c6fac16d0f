/*
 * Keeps the main's deployment areas in a map keyed by name. The static helpers reach the areas
 * through the agent's own main, so an agent without a main is ignored. UpdateDeployment checks the
 * horizontal distance from each area to the focus and restarts those agents of a containing area
 * that were last deployed from somewhere else.
 */
#include "aimain/RADMain.h"

#include "aimain/PathFollower.h"
#include "aimain/RADAgent.h"

RADMain::RADMain() = default;
RADMain::~RADMain() = default;

DeployArea* RADMain::GetOrCreateArea(const std::string& name, const OrloMathLib::Vec3& center, float radius) {
    // operator[] inserts a null entry for a new name, which is then filled in place.
    auto& area = _areas[name];
    if (!area) {
        area = std::make_unique<DeployArea>(name, center, radius);
    }
    return area.get();
}

DeployArea* RADMain::FindArea(const std::string& name) const {
    const auto found = _areas.find(name);
    return found == _areas.end() ? nullptr : found->second.get();
}

void RADMain::AddAgentToArea(RADAgent* agent, const std::string& name) {
    if (agent == nullptr || agent->GetRADMain() == nullptr) {
        return;
    }
    if (DeployArea* area = agent->GetRADMain()->FindArea(name)) {
        area->AddAgent(agent);
    }
}

void RADMain::AddAgentToAllAreas(RADAgent* agent) {
    if (agent == nullptr || agent->GetRADMain() == nullptr) {
        return;
    }
    for (auto& [name, area] : agent->GetRADMain()->_areas) {
        area->AddAgent(agent);
    }
}

void RADMain::RemoveAgentFromAllAreas(RADAgent* agent) {
    if (agent == nullptr || agent->GetRADMain() == nullptr) {
        return;
    }
    for (auto& [name, area] : agent->GetRADMain()->_areas) {
        area->RemoveAgent(agent);
    }
}

void RADMain::UpdateDeployment() {
    if (_areas.empty()) {
        return;
    }
    const OrloMathLib::Vec3 focus = GetFocusPosition();
    for (auto& [name, area] : _areas) {
        // Only the horizontal distance counts, so heights are ignored. A focus exactly on the
        // radius counts as outside.
        if ((area->GetCenter() - focus).HorizontalLength() >= area->GetRadius()) {
            continue;
        }
        // A copy: a restart may teleport agents, and nothing here may depend on the list staying put.
        const std::vector<RADAgent*> agents = area->GetAgents();
        for (RADAgent* agent : agents) {
            // An agent last deployed from this area is skipped. Setting _area before the restart
            // makes later updates skip it as well.
            if (agent->_area == area.get()) {
                continue;
            }
            agent->_area = area.get();
            if (PathFollower* follower = agent->GetPathFollower()) {
                follower->RestartGoals();
            }
        }
    }
}
