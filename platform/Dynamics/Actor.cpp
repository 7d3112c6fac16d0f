/*
 * Keeps an actor's components in insertion order and finds them by base type with a linear scan.
 */
#include "Dynamics/Actor.h"

namespace Dynamics {

Component* Actor::AddComponent(DynamicsComponentType baseType) {
    _components.push_back(std::make_unique<Component>(baseType));
    return _components.back().get();
}

// With several components of one base type, the earliest added is returned.
Component* Actor::GetFirstComponentOfBase(DynamicsComponentType baseType) const {
    for (const auto& component : _components) {
        if (component->GetBaseType() == baseType) {
            return component.get();
        }
    }
    return nullptr;
}

}  // namespace Dynamics
