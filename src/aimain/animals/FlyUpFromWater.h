#pragma once
// The seagull state FlyUpFromWater.

#include "aimain/animals/State.h"

class AIAgentSeagull;

namespace SeagullStates {

/// Runs over the water and takes off.
class FlyUpFromWater final : public State<AIAgentSeagull> {
public:
    static FlyUpFromWater* Instance();

    void Enter(AIAgentSeagull& gull) override;
    void Execute(AIAgentSeagull& gull) override;
    void Exit(AIAgentSeagull& gull) override;
    const char* GetName() const override { return "FlyUpFromWater"; }

private:
    FlyUpFromWater() = default;
};

}  // namespace SeagullStates
