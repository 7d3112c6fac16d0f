#pragma once
// The seagull state SitIdle.

#include "aimain/animals/State.h"

class AIAgentSeagull;

namespace SeagullStates {

/// Sits on an object (after sitting down when it stood).
class SitIdle final : public State<AIAgentSeagull> {
public:
    static SitIdle* Instance();

    void Enter(AIAgentSeagull& gull) override;
    void Execute(AIAgentSeagull& gull) override;
    void Exit(AIAgentSeagull& gull) override;
    const char* GetName() const override { return "SitIdle"; }

private:
    SitIdle() = default;
};

}  // namespace SeagullStates
