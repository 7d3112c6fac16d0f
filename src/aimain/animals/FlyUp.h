#pragma once
// The seagull state FlyUp.

#include "aimain/animals/State.h"

class AIAgentSeagull;

namespace SeagullStates {

/// Takes off from an object.
class FlyUp final : public State<AIAgentSeagull> {
public:
    static FlyUp* Instance();

    void Enter(AIAgentSeagull& gull) override;
    void Execute(AIAgentSeagull& gull) override;
    void Exit(AIAgentSeagull& gull) override;
    const char* GetName() const override { return "FlyUp"; }

private:
    FlyUp() = default;
};

}  // namespace SeagullStates
