#pragma once
// The seagull state LandInWater.

#include "aimain/animals/State.h"

class AIAgentSeagull;

namespace SeagullStates {

/// Comes down onto the water.
class LandInWater final : public State<AIAgentSeagull> {
public:
    static LandInWater* Instance();

    void Enter(AIAgentSeagull& gull) override;
    void Execute(AIAgentSeagull& gull) override;
    void Exit(AIAgentSeagull& gull) override;
    const char* GetName() const override { return "LandInWater"; }

private:
    LandInWater() = default;
};

}  // namespace SeagullStates
