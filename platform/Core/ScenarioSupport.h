#pragma once
// Marks objects a scenario can refer to by id.

namespace Core {

/// Base of every object a scenario can store as an id.
class ScenarioSupport {
public:
    virtual ~ScenarioSupport() = default;
};

}  // namespace Core
