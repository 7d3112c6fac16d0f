/*
 * Keeps a whale heading deeper: Enter clears the animation, and Execute sets dive every frame.
 * Execute itself never changes state.
 */
#include "aimain/animals/SwimmingToDepth.h"

#include "aimain/animals/AIAgentWhale.h"

namespace WhaleStates {

SwimmingToDepth* SwimmingToDepth::Instance() {
    static SwimmingToDepth instance;
    return &instance;
}

void SwimmingToDepth::Enter(AIAgentWhale& whale) {
    whale.animation = 0;
}

void SwimmingToDepth::Execute(AIAgentWhale& whale) {
    whale.dive = true;
}

void SwimmingToDepth::Exit(AIAgentWhale& whale) {
    whale.animationFinished = false;
}

}  // namespace WhaleStates
