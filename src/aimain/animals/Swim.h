#pragma once
// The seagull state Swim.

#include "aimain/animals/State.h"

class AIAgentSeagull;

namespace SeagullStates {

/// Paddles about on the water.
class Swim final : public State<AIAgentSeagull> {
public:
    static Swim* Instance();

    void Enter(AIAgentSeagull& gull) override;
    void Execute(AIAgentSeagull& gull) override;
    void Exit(AIAgentSeagull& gull) override;
    const char* GetName() const override { return "Swim"; }

private:
    Swim() = default;
};

}  // namespace SeagullStates
