/*
 * Keeps entity pointers in a list whose indices are their ids, and registers with the engine for
 * its whole lifetime. Removal nulls a slot instead of erasing it, so the ids of later entries stay
 * valid.
 */
#include "Core/Scenario.h"

#include <algorithm>

#include "Core/CoreEngine.h"

namespace Core {

Scenario::Scenario() {
    CoreEngine::Instance().RegisterScenario(this);
}

Scenario::~Scenario() {
    CoreEngine::Instance().UnregisterScenario(this);
}

int Scenario::Add(ScenarioSupport* entity) {
    if (!entity) {
        return -1;
    }
    // Adding an object already present returns its existing id rather than taking a second slot.
    const int existing = GetEntityID(entity);
    if (existing >= 0) {
        return existing;
    }
    _entities.push_back(entity);
    return static_cast<int>(_entities.size()) - 1;
}

void Scenario::Remove(ScenarioSupport* entity) {
    // Every slot holding the object is nulled; an object that is absent leaves the list unchanged.
    std::replace(_entities.begin(), _entities.end(), entity, static_cast<ScenarioSupport*>(nullptr));
}

int Scenario::GetEntityID(ScenarioSupport* entity) const {
    if (!entity) {
        return -1;
    }
    const auto it = std::find(_entities.begin(), _entities.end(), entity);
    return it == _entities.end() ? -1 : static_cast<int>(it - _entities.begin());
}

ScenarioSupport* Scenario::GetEntity(int id) const {
    if (id < 0 || id >= static_cast<int>(_entities.size())) {
        return nullptr;
    }
    return _entities[static_cast<std::size_t>(id)];
}

}  // namespace Core
