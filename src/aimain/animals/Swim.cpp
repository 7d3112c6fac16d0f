#include "aimain/animals/Swim.h"

#include "aimain/animals/AIAgentSeagull.h"
#include "aimain/animals/FlyUpFromWater.h"
#include "aimain/animals/IdleInWater.h"
#include "aimain/animals/IdleLookAroundInWater.h"
#include "aimain/animals/SeagullChance.h"

namespace SeagullStates {

Swim* Swim::Instance() {
    static Swim instance;
    return &instance;
}

void Swim::Enter(AIAgentSeagull& gull) {
    gull.animation = 2;
}

void Swim::Execute(AIAgentSeagull& gull) {
    const float stateTime = gull.GetTestStateTime();
    if (SeagullChance::P20() && stateTime > 10.0f) {
        gull.ChangeState(IdleInWater::Instance());
    }
    if (SeagullChance::P20() && stateTime > 10.0f) {
        gull.ChangeState(IdleLookAroundInWater::Instance());
    }
    if (SeagullChance::P10() && stateTime > 3.0f) {
        gull.ChangeState(FlyUpFromWater::Instance());
    }
    if (gull.onObject) {
        gull.ChangeState(IdleInWater::Instance());
    }
    // The floating gull's perch test (the same as IdleInWater's).
    if (gull.WantsBackToPerch()) {
        gull.ChangeState(FlyUpFromWater::Instance());
    }
    if (gull.GetCurrentState() == this) {
        gull.SwimMovement();
    } else {
        gull.FloatOnWater();
    }
}

void Swim::Exit(AIAgentSeagull& gull) {
    gull.animationFinished = false;
}

}  // namespace SeagullStates
