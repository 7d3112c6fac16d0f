#pragma once
// The seagull state IdleInWater.

#include "aimain/animals/State.h"

class AIAgentSeagull;

namespace SeagullStates {

/// Floats on the water.
class IdleInWater final : public State<AIAgentSeagull> {
public:
    static IdleInWater* Instance();

    void Enter(AIAgentSeagull& gull) override;
    void Execute(AIAgentSeagull& gull) override;
    void Exit(AIAgentSeagull& gull) override;
    const char* GetName() const override { return "IdleInWater"; }

private:
    IdleInWater() = default;
};

}  // namespace SeagullStates
