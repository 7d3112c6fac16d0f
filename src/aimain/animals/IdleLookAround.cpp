/*
 * Looking around on a perch, animation 9; when the animation ends the gull leaves for another
 * standing state.
 */
#include "aimain/animals/IdleLookAround.h"

#include "aimain/animals/AIAgentSeagull.h"
#include "aimain/animals/FlyUp.h"
#include "aimain/animals/Idle.h"
#include "aimain/animals/SeagullChance.h"
#include "aimain/animals/SitIdle.h"
#include "aimain/animals/Walk.h"

namespace SeagullStates {

IdleLookAround* IdleLookAround::Instance() {
    static IdleLookAround instance;
    return &instance;
}

void IdleLookAround::Enter(AIAgentSeagull& gull) {
    gull.animation = 9;
}

void IdleLookAround::Execute(AIAgentSeagull& gull) {
    if (!gull.animationFinished) {
        return;
    }
    const float stateTime = gull.GetTestStateTime();
    // Each test ORs a chance with a time limit and all read the same test time, so the last test
    // to pass decides. At stateTime 9, Idle and Walk need their P20, FlyUp passes (9 > 0) and
    // SitIdle passes (9 > 8), ending in SitIdle.
    if (SeagullChance::P20() || stateTime > 11.0f) {
        gull.ChangeState(Idle::Instance());
    }
    if (SeagullChance::P20() || stateTime > 10.0f) {
        gull.ChangeState(Walk::Instance());
    }
    if (SeagullChance::P10() || stateTime > 0.0f) {
        gull.ChangeState(FlyUp::Instance());
    }
    if (SeagullChance::P5() || stateTime > 8.0f) {
        gull.ChangeState(SitIdle::Instance());
    }
}

void IdleLookAround::Exit(AIAgentSeagull& gull) {
    gull.animationFinished = false;
}

}  // namespace SeagullStates
