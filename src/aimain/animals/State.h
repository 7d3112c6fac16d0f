#pragma once
// Base of the animal state machines: one shared, stateless object per state; the agent holds the data.

/// A state of an animal of class Agent. The state keeps nothing of its own, so one instance serves
/// every animal; Enter, Execute and Exit work on the agent they are given.
template <class Agent>
class State {
public:
    State() = default;
    State(const State&) = delete;
    State& operator=(const State&) = delete;

    virtual void Enter(Agent& agent) = 0;
    virtual void Execute(Agent& agent) = 0;
    virtual void Exit(Agent& agent) = 0;
    /// The state's name as traces and debug texts show it.
    virtual const char* GetName() const = 0;

protected:
    ~State() = default;
};
