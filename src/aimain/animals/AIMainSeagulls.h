#pragma once
// The AI main for seagulls.

#include "aimain/AIMain.h"
#include "aimain/animals/AIAgentSeagull.h"

/// Runs the seagulls: with a navigation mesh set, every gull's update in list order.
class AIMainSeagulls : public AIMain<AIAgentSeagull> {
public:
    /// Type 0 (an object goes away) also takes it from every gull that had it as its perch.
    int OnTrigger(int type, void* data) override;
    /// Always true.
    bool Update(float dt) override;
};
