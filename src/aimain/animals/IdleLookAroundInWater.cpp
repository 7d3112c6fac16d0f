#include "aimain/animals/IdleLookAroundInWater.h"

#include "aimain/animals/AIAgentSeagull.h"
#include "aimain/animals/FlyUpFromWater.h"
#include "aimain/animals/IdleInWater.h"
#include "aimain/animals/SeagullChance.h"
#include "aimain/animals/Swim.h"

namespace SeagullStates {

IdleLookAroundInWater* IdleLookAroundInWater::Instance() {
    static IdleLookAroundInWater instance;
    return &instance;
}

void IdleLookAroundInWater::Enter(AIAgentSeagull& gull) {
    gull.animation = 1;
}

void IdleLookAroundInWater::Execute(AIAgentSeagull& gull) {
    const float stateTime = gull.GetTestStateTime();
    if (gull.animationFinished) {
        if (SeagullChance::P20() && stateTime > 10.0f) {
            gull.ChangeState(IdleInWater::Instance());
        }
        if (SeagullChance::P20() && stateTime > 10.0f) {
            gull.ChangeState(Swim::Instance());
        }
        if (SeagullChance::P10() && stateTime > 3.0f) {
            gull.ChangeState(FlyUpFromWater::Instance());
        }
    }
    // The floating gull's perch test (the same as IdleInWater's).
    if (gull.WantsBackToPerch()) {
        gull.ChangeState(FlyUpFromWater::Instance());
    }
    gull.FloatOnWater();
}

void IdleLookAroundInWater::Exit(AIAgentSeagull& gull) {
    gull.animationFinished = false;
}

}  // namespace SeagullStates
