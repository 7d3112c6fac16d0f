/*
 * Take-off run from the water: animation 3 with the clock reset at entry, take-off movement each
 * frame, then Fly.
 */
#include "aimain/animals/FlyUpFromWater.h"

#include "aimain/animals/AIAgentSeagull.h"
#include "aimain/animals/Fly.h"

namespace SeagullStates {

FlyUpFromWater* FlyUpFromWater::Instance() {
    static FlyUpFromWater instance;
    return &instance;
}

void FlyUpFromWater::Enter(AIAgentSeagull& gull) {
    gull.stateTime = 0.0f;
    gull.animation = 3;
    gull.BeginFlight();
}

void FlyUpFromWater::Execute(AIAgentSeagull& gull) {
    // The two-second cap ends the run even if the host never reports the animation's end.
    if (!gull.animationFinished && gull.GetTestStateTime() <= 2.0f) {
        gull.TakeOffMovement();
    } else {
        gull.ChangeState(Fly::Instance());
    }
}

void FlyUpFromWater::Exit(AIAgentSeagull& gull) {
    gull.animationFinished = false;
}

}  // namespace SeagullStates
