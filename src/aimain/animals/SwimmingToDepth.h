#pragma once
// The whale state SwimmingToDepth.

#include "aimain/animals/State.h"

class AIAgentWhale;

namespace WhaleStates {

/// Dives back to the depth the whale travels at.
class SwimmingToDepth final : public State<AIAgentWhale> {
public:
    static SwimmingToDepth* Instance();

    void Enter(AIAgentWhale& whale) override;
    void Execute(AIAgentWhale& whale) override;
    void Exit(AIAgentWhale& whale) override;
    const char* GetName() const override { return "SwimmingToDepth"; }

private:
    SwimmingToDepth() = default;
};

}  // namespace WhaleStates
