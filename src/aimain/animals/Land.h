#pragma once
// The seagull state Land.

#include "aimain/animals/State.h"

class AIAgentSeagull;

namespace SeagullStates {

/// Comes down onto its landing surface (an object, or the water).
class Land final : public State<AIAgentSeagull> {
public:
    static Land* Instance();

    void Enter(AIAgentSeagull& gull) override;
    void Execute(AIAgentSeagull& gull) override;
    void Exit(AIAgentSeagull& gull) override;
    const char* GetName() const override { return "Land"; }

private:
    Land() = default;
};

}  // namespace SeagullStates
