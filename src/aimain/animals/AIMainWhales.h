#pragma once
// The AI main for whales.

#include "aimain/AIMain.h"
#include "aimain/animals/AIAgentWhale.h"

/// Runs the whales: with a navigation mesh set, the preparation step of every whale, then every
/// whale's update, in list order.
class AIMainWhales : public AIMain<AIAgentWhale> {
public:
    /// Type 0 (an object goes away) also makes every whale forget it as an obstacle.
    int OnTrigger(int type, void* data) override;
    /// Always true.
    bool Update(float dt) override;
};
