#pragma once
// The engine core: update triggers, the frame, scene objects and spatial queries.

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "Core/EntityGridIndex.h"
#include "Core/ITrigger.h"
#include "Core/SceneObject.h"

namespace Core {

class HeightField;
class Scenario;
class StaticMeshEntity;

/// Process-wide engine: runs the registered triggers once per frame and owns the scene objects.
class CoreEngine {
public:
    static CoreEngine& Instance();

    CoreEngine(const CoreEngine&) = delete;
    CoreEngine& operator=(const CoreEngine&) = delete;

    /// Registers a trigger (once); it is called from the next frame on.
    void RegisterAIMain(ITrigger* trigger);
    void UnregisterAIMain(ITrigger* trigger);
    bool IsRegistered(const ITrigger* trigger) const;
    std::size_t GetTriggerCount() const { return _triggers.size(); }

    /// One frame: advances the simulated clock, calls OnTrigger(1, &dt) on every trigger in
    /// registration order, plays the animations (AnimationPlayer), then lets every object advance (ships
    /// follow their targets, tracked velocities are measured). Triggers registered during the frame wait for
    /// the next one; triggers unregistered during it are not called any more.
    void Tick(float dt);
    std::uint64_t GetFrameCount() const { return _frameCount; }

    /// Takes ownership of a scene object; static mesh entities join the spatial index.
    SceneObject* AddObject(std::unique_ptr<SceneObject> object);
    template <class T, class... Args>
    T* Create(Args&&... args) {
        return static_cast<T*>(AddObject(std::make_unique<T>(std::forward<Args>(args)...)));
    }
    /// Tells every trigger (OnTrigger(0, object)) and every other object, then deletes the
    /// object. False when the object is not the engine's.
    bool RemoveObject(I3DObject* object);
    /// Removes every object as RemoveObject does, newest first.
    void RemoveAllObjects();
    /// Scenarios forget removed objects; each scenario registers itself while it lives.
    void RegisterScenario(Scenario* scenario);
    void UnregisterScenario(Scenario* scenario);
    std::size_t GetObjectCount() const { return _objects.size(); }
    SceneObject* AtObject(std::size_t index) const { return _objects[index].get(); }

    /// Static mesh entities whose world box overlaps the horizontal box (x, z), in the order
    /// they were added.
    void GetStaticMeshEntitiesInBox(const OrloMathLib::Vec2& minXZ, const OrloMathLib::Vec2& maxXZ,
                                    std::vector<StaticMeshEntity*>& out);

    /// The water surface height lookups read; null means flat water at y = 0.
    void SetHeightField(HeightField* heightField) { _heightField = heightField; }
    HeightField* GetHeightField() const { return _heightField; }

private:
    CoreEngine() = default;

    struct TriggerEntry {
        ITrigger* trigger;
        std::uint64_t serial;
    };
    void CallTriggers(int type, void* data);

    std::vector<TriggerEntry> _triggers;
    std::uint64_t _nextTriggerSerial = 0;
    std::vector<std::unique_ptr<SceneObject>> _objects;
    std::vector<SceneObject*> _removing;
    std::vector<Scenario*> _scenarios;
    EntityGridIndex _index;
    HeightField* _heightField = nullptr;
    std::uint64_t _frameCount = 0;
};

}  // namespace Core
