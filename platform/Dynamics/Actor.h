#pragma once
// A dynamics actor: the simulated body of a ship, made of typed components.

#include <memory>
#include <vector>

#include "Dynamics/Component.h"

namespace Dynamics {

/// Owns its components, in the order they were added.
class Actor {
public:
    Component* AddComponent(DynamicsComponentType baseType);
    /// The first component of that base type, or null.
    Component* GetFirstComponentOfBase(DynamicsComponentType baseType) const;

private:
    std::vector<std::unique_ptr<Component>> _components;
};

}  // namespace Dynamics
