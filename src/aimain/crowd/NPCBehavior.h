#pragma once
// A steering behaviour of a velocity agent.

/// One behaviour of a VelocityAgent, run in ascending priority each frame; it changes the agent's
/// velocity in Update. Destroyed with its agent.
class NPCBehavior {
public:
    virtual ~NPCBehavior() = default;

    /// Preparation before any behaviour updates; true when the behaviour wants to run.
    virtual bool PreUpdate(float /*dt*/) { return true; }
    virtual void Update(float dt) = 0;
    /// The three levels of detail a behaviour may work at; each reports whether it changed the velocity.
    virtual bool FullDetailStep() { return false; }
    virtual bool SecondDetailStep() { return false; }
    virtual bool ReducedDetailStep() { return false; }
};
