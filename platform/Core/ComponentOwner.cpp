/*
 * Owns a list of components: adding sets the owner and sends add then link notices, removing sends
 * unlink then remove notices before deleting, and destruction deletes silently.
 */
#include "Core/ComponentOwner.h"

#include <algorithm>

namespace Core {

ComponentOwner::~ComponentOwner() {
    // Derived parts are gone by now, so no notifications: just free what we own.
    for (Component* component : _components) {
        delete component;
    }
}

void ComponentOwner::AddComponent(Component* component) {
    // Refusing an owned component keeps it out of two lists and from being deleted twice.
    if (!component || component->_owner) {
        return;
    }
    component->_owner = this;
    _components.push_back(component);
    OnAddComponent(component);
    OnLinked(component);
}

bool ComponentOwner::RemoveComponent(Component* component) {
    const auto it = std::find(_components.begin(), _components.end(), component);
    if (it == _components.end()) {
        return false;
    }
    // Notices come before the erase and delete, so handlers still see a live, listed component.
    OnUnlinked(component);
    OnRemoveComponent(component);
    _components.erase(std::find(_components.begin(), _components.end(), component));
    delete component;
    return true;
}

void ComponentOwner::UpdateComponents(float dt) {
    // Indexing re-reads the size, so components added during Update are updated in this pass.
    for (std::size_t i = 0; i < _components.size(); ++i) {
        _components[i]->Update(dt);
    }
}

}  // namespace Core
