#pragma once
// Common base of every AI agent: the scene object it drives and its path follower.

#include "Core/EntityBase.h"
#include "Core/I3DObject.h"
#include "aimain/RADAgent.h"

class PathFollower;
template <class T>
class AIMain;

/// An agent attached to one scene object; created, initialised and destroyed by its main.
class AIAgentBase : public Core::EntityBase, public RADAgent {
public:
    /// The object must not be null (checked).
    explicit AIAgentBase(Core::I3DObject* object);
    ~AIAgentBase() override = default;

    /// One frame of the agent; the base does nothing and reports false.
    bool Update(float dt) override;
    /// Puts the agent back into a valid state after it lost track of its surroundings.
    virtual void Reset() {}
    /// Called once by the main that adds the agent, after the agent knows its main.
    virtual void Init() {}

    PathFollower* GetPathFollower() const override { return _pathFollower; }
    Core::I3DObject* Get3DObject() const { return _object; }

protected:
    Core::I3DObject* _object;               // not owned
    PathFollower* _pathFollower = nullptr;  // set by the concrete agent
};
