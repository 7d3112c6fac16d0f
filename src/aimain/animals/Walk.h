#pragma once
// The seagull state Walk.

#include "aimain/animals/State.h"

class AIAgentSeagull;

namespace SeagullStates {

/// Walks about on an object.
class Walk final : public State<AIAgentSeagull> {
public:
    static Walk* Instance();

    void Enter(AIAgentSeagull& gull) override;
    void Execute(AIAgentSeagull& gull) override;
    void Exit(AIAgentSeagull& gull) override;
    const char* GetName() const override { return "Walk"; }

private:
    Walk() = default;
};

}  // namespace SeagullStates
