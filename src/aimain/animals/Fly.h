#pragma once
// The seagull state Fly.

#include "aimain/animals/State.h"

class AIAgentSeagull;

namespace SeagullStates {

/// Flies with beating wings.
class Fly final : public State<AIAgentSeagull> {
public:
    static Fly* Instance();

    void Enter(AIAgentSeagull& gull) override;
    void Execute(AIAgentSeagull& gull) override;
    void Exit(AIAgentSeagull& gull) override;
    const char* GetName() const override { return "Fly"; }

private:
    Fly() = default;
};

}  // namespace SeagullStates
