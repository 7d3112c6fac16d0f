#include "aimain/animals/IdleInWater.h"

#include "aimain/animals/AIAgentSeagull.h"
#include "aimain/animals/FlyUpFromWater.h"
#include "aimain/animals/IdleLookAroundInWater.h"
#include "aimain/animals/SeagullChance.h"
#include "aimain/animals/Swim.h"

namespace SeagullStates {

IdleInWater* IdleInWater::Instance() {
    static IdleInWater instance;
    return &instance;
}

void IdleInWater::Enter(AIAgentSeagull& gull) {
    gull.animation = 0;
}

void IdleInWater::Execute(AIAgentSeagull& gull) {
    const float stateTime = gull.GetTestStateTime();
    // Every test runs, a later change overriding an earlier one.
    if (SeagullChance::P20() && stateTime > 10.0f) {
        gull.ChangeState(IdleLookAroundInWater::Instance());
    }
    if (SeagullChance::P20() && stateTime > 10.0f) {
        gull.ChangeState(Swim::Instance());
    }
    if (SeagullChance::P10() && stateTime > 3.0f) {
        gull.ChangeState(FlyUpFromWater::Instance());
    }
    if (gull.WantsBackToPerch()) {
        gull.ChangeState(FlyUpFromWater::Instance());
    }
    gull.FloatOnWater();
}

void IdleInWater::Exit(AIAgentSeagull& gull) {
    gull.animationFinished = false;
}

}  // namespace SeagullStates
