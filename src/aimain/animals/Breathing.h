#pragma once
// The whale state Breathing.

#include "aimain/animals/State.h"

class AIAgentWhale;

namespace WhaleStates {

/// Holds just under the surface and blows, once or a few times, then swims on.
class Breathing final : public State<AIAgentWhale> {
public:
    static Breathing* Instance();

    void Enter(AIAgentWhale& whale) override;
    void Execute(AIAgentWhale& whale) override;
    void Exit(AIAgentWhale& whale) override;
    const char* GetName() const override { return "Breathing"; }

private:
    Breathing() = default;
};

}  // namespace WhaleStates
