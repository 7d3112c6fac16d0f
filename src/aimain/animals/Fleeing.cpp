#include "aimain/animals/Fleeing.h"

#include "aimain/animals/AIAgentWhale.h"

namespace WhaleStates {
namespace {

/// Depth below seaLevel a fleeing whale keeps, and the absolute height above which it dives.
constexpr float kFleeingDepth = -5.0f;
constexpr float kTooHigh = -4.8f;
constexpr int kBlow = 1;

}  // namespace

Fleeing* Fleeing::Instance() {
    static Fleeing instance;
    return &instance;
}

void Fleeing::Enter(AIAgentWhale& whale) {
    whale.targetDepth = whale.seaLevel + kFleeingDepth;
}

void Fleeing::Execute(AIAgentWhale& whale) {
    const float height = whale.position.y;
    if (height > kTooHigh) {
        whale.dive = true;
        whale.rise = false;
        return;
    }
    if (height > whale.targetDepth) {
        const float stateTime = whale.GetTestStateTime();
        if (whale.animationFinished || (whale.animation == 0 && stateTime > 3.0f)) {
            // Blow now and then: start one after a second under water, stop one after five seconds.
            if (whale.animation == 0 && stateTime > 1.0f && AIAgentWhale::Rand() % 5 >= 1) {
                whale.animation = kBlow;
                whale.stateTime = 0.0f;
            } else if (whale.animation == kBlow && stateTime > 5.0f && AIAgentWhale::Rand() % 15 >= 10) {
                whale.animation = 0;
                whale.stateTime = 0.0f;
            }
            whale.animationFinished = false;
        }
        whale.surfaceTime += whale.frameTime;
        return;
    }
    if (whale.animationFinished && whale.animation != 0) {
        whale.animation = 0;
        whale.animationFinished = false;
    }
    whale.rise = true;
    whale.dive = false;
}

void Fleeing::Exit(AIAgentWhale& whale) {
    whale.animationFinished = false;
}

}  // namespace WhaleStates
