#pragma once
// The whale state Fleeing.

#include "aimain/animals/State.h"

class AIAgentWhale;

namespace WhaleStates {

/// Keeps just under the surface away from a ship, blowing now and then.
class Fleeing final : public State<AIAgentWhale> {
public:
    static Fleeing* Instance();

    void Enter(AIAgentWhale& whale) override;
    void Execute(AIAgentWhale& whale) override;
    void Exit(AIAgentWhale& whale) override;
    const char* GetName() const override { return "Fleeing"; }

private:
    Fleeing() = default;
};

}  // namespace WhaleStates
