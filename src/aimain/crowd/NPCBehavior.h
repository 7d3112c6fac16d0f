#pragma once
// A steering behaviour of a velocity agent.

#include <memory>

class VelocityAgent;

/// One behaviour of a VelocityAgent, run in ascending priority each frame; it changes the agent's
/// velocity in Update. Destroyed with its agent.
class NPCBehavior {
public:
    explicit NPCBehavior(int priority = 0) : _priority(priority) {}
    virtual ~NPCBehavior() = default;

    /// Preparation before any behaviour updates; true when the behaviour wants to run.
    virtual bool PreUpdate(float /*dt*/) { return true; }
    virtual void Update(float dt) = 0;
    /// The three levels of detail a behaviour may work at; each reports whether it changed the velocity.
    virtual bool FullDetailStep() { return false; }
    virtual bool SecondDetailStep() { return false; }
    virtual bool ReducedDetailStep() { return false; }

    int GetPriority() const { return _priority; }
    /// The agent's behaviour of the next higher priority; null after the last.
    NPCBehavior* GetNext() const { return _next.get(); }

private:
    friend class VelocityAgent;
    // The agent's behaviours are a chain by priority, each holding the next: agents have one or two,
    // and a container would cost every agent its header and a block of its own.
    std::unique_ptr<NPCBehavior> _next;
    int _priority;
};
