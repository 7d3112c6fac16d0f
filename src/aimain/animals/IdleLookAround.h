#pragma once
// The seagull state IdleLookAround.

#include "aimain/animals/State.h"

class AIAgentSeagull;

namespace SeagullStates {

/// Stands on an object and looks around.
class IdleLookAround final : public State<AIAgentSeagull> {
public:
    static IdleLookAround* Instance();

    void Enter(AIAgentSeagull& gull) override;
    void Execute(AIAgentSeagull& gull) override;
    void Exit(AIAgentSeagull& gull) override;
    const char* GetName() const override { return "IdleLookAround"; }

private:
    IdleLookAround() = default;
};

}  // namespace SeagullStates
