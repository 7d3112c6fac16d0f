#pragma once
// The component list of an entity, with link and unlink notifications.

#include <vector>

#include "Core/Component.h"

namespace Core {

/// Owns components; tells the owner when one is linked in or unlinked.
class ComponentOwner {
public:
    ComponentOwner() = default;
    ComponentOwner(const ComponentOwner&) = delete;
    ComponentOwner& operator=(const ComponentOwner&) = delete;
    virtual ~ComponentOwner();

    /// Takes ownership and links the component at once; null or an already owned one is ignored.
    void AddComponent(Component* component);
    /// Unlinks and deletes the component; false when it is not one of ours.
    bool RemoveComponent(Component* component);
    const std::vector<Component*>& GetComponents() const { return _components; }
    /// Updates every component in the order they were added.
    void UpdateComponents(float dt);

protected:
    virtual void OnAddComponent(Component* /*component*/) {}
    virtual void OnRemoveComponent(Component* /*component*/) {}
    /// A component has been linked to this owner and may be used from now on.
    virtual void OnLinked(Component* /*component*/) {}
    /// A component is about to go; drop every pointer to it.
    virtual void OnUnlinked(Component* /*component*/) {}

private:
    std::vector<Component*> _components;
};

}  // namespace Core
