#pragma once
// The seagull state Idle.

#include "aimain/animals/State.h"

class AIAgentSeagull;

namespace SeagullStates {

/// Stands on an object (after standing up when it sat).
class Idle final : public State<AIAgentSeagull> {
public:
    static Idle* Instance();

    void Enter(AIAgentSeagull& gull) override;
    void Execute(AIAgentSeagull& gull) override;
    void Exit(AIAgentSeagull& gull) override;
    const char* GetName() const override { return "Idle"; }

private:
    Idle() = default;
};

}  // namespace SeagullStates
