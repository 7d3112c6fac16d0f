#pragma once
// The seagull state SitIdleLookAround.

#include "aimain/animals/State.h"

class AIAgentSeagull;

namespace SeagullStates {

/// Sits on an object and looks around.
class SitIdleLookAround final : public State<AIAgentSeagull> {
public:
    static SitIdleLookAround* Instance();

    void Enter(AIAgentSeagull& gull) override;
    void Execute(AIAgentSeagull& gull) override;
    void Exit(AIAgentSeagull& gull) override;
    const char* GetName() const override { return "SitIdleLookAround"; }

private:
    SitIdleLookAround() = default;
};

}  // namespace SeagullStates
