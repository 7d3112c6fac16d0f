#pragma once
// A part an entity carries and updates with itself (height lookup, for example).

namespace Core {

class ComponentOwner;

/// Entity part, owned by the entity it is added to.
class Component {
public:
    virtual ~Component() = default;

    /// Advances the component by one frame.
    virtual void Update(float /*dt*/) {}

    ComponentOwner* GetOwner() const { return _owner; }

private:
    friend class ComponentOwner;
    ComponentOwner* _owner = nullptr;
};

}  // namespace Core
