#pragma once
// A scenario's registry of objects by id, used to store object references as numbers.

#include <vector>

#include "Core/RefSupport.h"
#include "Core/ScenarioSupport.h"

namespace Core {

/// Maps scenario entity ids (0, 1, ...) to objects and back; an object the engine removes loses
/// its id.
class Scenario : public RefSupport {
public:
    /// Registers with the engine so that removed objects are forgotten.
    Scenario();
    Scenario(const Scenario&) = delete;
    Scenario& operator=(const Scenario&) = delete;
    ~Scenario() override;

    /// Adds the object (once) and returns its id; -1 for null.
    int Add(ScenarioSupport* entity);
    /// Forgets the object; its id is not given out again.
    void Remove(ScenarioSupport* entity);
    /// The id of the object, or -1 when it is not in this scenario.
    int GetEntityID(ScenarioSupport* entity) const;
    /// The object with that id, or null.
    ScenarioSupport* GetEntity(int id) const;

private:
    std::vector<ScenarioSupport*> _entities;
};

}  // namespace Core
