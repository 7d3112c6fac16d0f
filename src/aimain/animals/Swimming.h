#pragma once
// The whale state Swimming.

#include "aimain/animals/State.h"

class AIAgentWhale;

namespace WhaleStates {

/// Swims along its path; from time to time breathes, or shows off to a vessel nearby.
class Swimming final : public State<AIAgentWhale> {
public:
    static Swimming* Instance();

    void Enter(AIAgentWhale& whale) override;
    void Execute(AIAgentWhale& whale) override;
    void Exit(AIAgentWhale& whale) override;
    const char* GetName() const override { return "Swimming"; }

private:
    Swimming() = default;
};

}  // namespace WhaleStates
