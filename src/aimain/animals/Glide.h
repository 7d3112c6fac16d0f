/*
 * Declares the single seagull Glide state, reached only through Instance() since the constructor
 * is private.
 */
#pragma once
// The seagull state Glide.

#include "aimain/animals/State.h"

class AIAgentSeagull;

namespace SeagullStates {

/// Glides.
class Glide final : public State<AIAgentSeagull> {
public:
    static Glide* Instance();

    void Enter(AIAgentSeagull& gull) override;
    void Execute(AIAgentSeagull& gull) override;
    void Exit(AIAgentSeagull& gull) override;
    const char* GetName() const override { return "Glide"; }

private:
    Glide() = default;
};

}  // namespace SeagullStates
