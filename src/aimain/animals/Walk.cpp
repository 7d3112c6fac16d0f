/*
 * Runs a seagull walking on an object. After 15 s, and only when its animation has finished, it
 * draws for Idle, IdleLookAround or FlyUp. Leaving the object always ends in Idle.
 */
#include "aimain/animals/Walk.h"

#include "aimain/animals/AIAgentSeagull.h"
#include "aimain/animals/FlyUp.h"
#include "aimain/animals/Idle.h"
#include "aimain/animals/IdleLookAround.h"
#include "aimain/animals/SeagullChance.h"

namespace SeagullStates {

Walk* Walk::Instance() {
    static Walk instance;
    return &instance;
}

void Walk::Enter(AIAgentSeagull& gull) {
    gull.animation = 15;
}

void Walk::Execute(AIAgentSeagull& gull) {
    if (!gull.onObject) {
        gull.ChangeState(Idle::Instance());
    }
    if (gull.animationFinished) {
        const float stateTime = gull.GetTestStateTime();
        if (SeagullChance::P20() && stateTime > 15.0f) {
            gull.ChangeState(Idle::Instance());
        }
        if (SeagullChance::P20() && stateTime > 15.0f) {
            gull.ChangeState(IdleLookAround::Instance());
        }
        if (SeagullChance::P10() && stateTime > 15.0f) {
            gull.ChangeState(FlyUp::Instance());
        }
    }
    // Checked again after the draws, so leaving the object overrides whatever they chose.
    if (!gull.onObject) {
        gull.ChangeState(Idle::Instance());
    }
    // The gull moves only when no test changed its state.
    if (gull.GetCurrentState() == this) {
        gull.WalkMovement();
    }
}

void Walk::Exit(AIAgentSeagull& gull) {
    gull.animationFinished = false;
}

}  // namespace SeagullStates
