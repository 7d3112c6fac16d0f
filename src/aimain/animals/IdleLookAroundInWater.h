#pragma once
// The seagull state IdleLookAroundInWater.

#include "aimain/animals/State.h"

class AIAgentSeagull;

namespace SeagullStates {

/// Floats on the water and looks around.
class IdleLookAroundInWater final : public State<AIAgentSeagull> {
public:
    static IdleLookAroundInWater* Instance();

    void Enter(AIAgentSeagull& gull) override;
    void Execute(AIAgentSeagull& gull) override;
    void Exit(AIAgentSeagull& gull) override;
    const char* GetName() const override { return "IdleLookAroundInWater"; }

private:
    IdleLookAroundInWater() = default;
};

}  // namespace SeagullStates
