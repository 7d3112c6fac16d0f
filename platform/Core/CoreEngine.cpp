#include "Core/CoreEngine.h"

#include <algorithm>

#include "Core/AnimationPlayer.h"
#include "Core/EngineClock.h"
#include "Core/Scenario.h"
#include "Core/StaticMeshEntity.h"

namespace Core {

CoreEngine& CoreEngine::Instance() {
    static CoreEngine engine;
    return engine;
}

void CoreEngine::RegisterAIMain(ITrigger* trigger) {
    if (trigger && !IsRegistered(trigger)) {
        _triggers.push_back({trigger, _nextTriggerSerial++});
    }
}

void CoreEngine::UnregisterAIMain(ITrigger* trigger) {
    std::erase_if(_triggers, [trigger](const TriggerEntry& e) { return e.trigger == trigger; });
}

bool CoreEngine::IsRegistered(const ITrigger* trigger) const {
    return std::any_of(_triggers.begin(), _triggers.end(),
                       [trigger](const TriggerEntry& e) { return e.trigger == trigger; });
}

void CoreEngine::CallTriggers(int type, void* data) {
    // Walk a snapshot; the serial tells a trigger still registered from one that left (and
    // perhaps a new one that took its address) during the walk.
    const std::vector<TriggerEntry> snapshot = _triggers;
    for (const TriggerEntry& entry : snapshot) {
        const bool stillRegistered =
            std::any_of(_triggers.begin(), _triggers.end(),
                        [&entry](const TriggerEntry& e) { return e.serial == entry.serial; });
        if (stillRegistered) {
            entry.trigger->OnTrigger(type, data);
        }
    }
}

void CoreEngine::Tick(float dt) {
    EngineClock::Advance(dt);
    float frameTime = dt;
    CallTriggers(1, &frameTime);
    // Animations play after the AI chose this frame's codes.
    AnimationPlayer::Instance().Advance(dt);
    for (std::size_t i = 0; i < _objects.size(); ++i) {
        _objects[i]->AdvanceFrame(dt);
    }
    ++_frameCount;
}

SceneObject* CoreEngine::AddObject(std::unique_ptr<SceneObject> object) {
    SceneObject* added = object.get();
    if (!added) {
        return nullptr;
    }
    _objects.push_back(std::move(object));
    if (auto* entity = dynamic_cast<StaticMeshEntity*>(added)) {
        _index.Insert(entity);
    }
    return added;
}

bool CoreEngine::RemoveObject(I3DObject* object) {
    const auto owned = [object](const std::unique_ptr<SceneObject>& o) {
        return static_cast<I3DObject*>(o.get()) == object;
    };
    auto it = std::find_if(_objects.begin(), _objects.end(), owned);
    if (it == _objects.end()) {
        return false;
    }
    SceneObject* removed = it->get();
    if (std::find(_removing.begin(), _removing.end(), removed) != _removing.end()) {
        return false;  // already on its way out (a trigger asked again)
    }
    _removing.push_back(removed);
    CallTriggers(0, static_cast<void*>(object));
    for (const auto& other : _objects) {
        if (other.get() != removed) {
            other->OnObjectRemoved(object);
        }
    }
    for (Scenario* scenario : _scenarios) {
        scenario->Remove(removed);
    }
    _removing.erase(std::find(_removing.begin(), _removing.end(), removed));
    // The triggers may have removed other objects meanwhile: look the entry up again.
    it = std::find_if(_objects.begin(), _objects.end(), owned);
    std::unique_ptr<SceneObject> doomed = std::move(*it);
    _objects.erase(it);
    return true;
}

void CoreEngine::RemoveAllObjects() {
    // Newest first; objects already being removed (when a trigger calls this) are left to that removal.
    for (std::size_t i = _objects.size(); i > 0; --i) {
        if (i <= _objects.size()) {
            RemoveObject(_objects[i - 1].get());
        }
    }
}

void CoreEngine::RegisterScenario(Scenario* scenario) {
    if (scenario && std::find(_scenarios.begin(), _scenarios.end(), scenario) == _scenarios.end()) {
        _scenarios.push_back(scenario);
    }
}

void CoreEngine::UnregisterScenario(Scenario* scenario) {
    std::erase(_scenarios, scenario);
}

void CoreEngine::GetStaticMeshEntitiesInBox(const OrloMathLib::Vec2& minXZ, const OrloMathLib::Vec2& maxXZ,
                                            std::vector<StaticMeshEntity*>& out) {
    _index.Query(minXZ, maxXZ, out);
}

}  // namespace Core
