/*
 * Standing on a perch: stands up first if the gull sat, then, each time the standing animation
 * ends past ten seconds, draws chances to look around, walk, take off or sit.
 */
#include "aimain/animals/Idle.h"

#include "aimain/animals/AIAgentSeagull.h"
#include "aimain/animals/FlyUp.h"
#include "aimain/animals/IdleLookAround.h"
#include "aimain/animals/SeagullChance.h"
#include "aimain/animals/SitIdle.h"
#include "aimain/animals/Walk.h"

namespace SeagullStates {

Idle* Idle::Instance() {
    static Idle instance;
    return &instance;
}

void Idle::Enter(AIAgentSeagull& gull) {
    // Standing up first when it sat.
    gull.animation = gull.animation == 11 || gull.animation == 12 ? 13 : 8;
}

void Idle::Execute(AIAgentSeagull& gull) {
    // While stand-up code 13 plays nothing is decided; its end switches to standing code 8 with
    // the state clock still running.
    if (gull.animation == 13) {
        if (gull.animationFinished) {
            gull.animation = 8;
        }
        return;
    }
    if (!gull.animationFinished) {
        return;
    }
    const float stateTime = gull.GetTestStateTime();
    // All four tests read the same test time, so a later passing change overrides an earlier one:
    // if a P20 test and P5 both pass, the gull ends up sitting.
    if (SeagullChance::P20() && stateTime > 10.0f) {
        gull.ChangeState(IdleLookAround::Instance());
    }
    if (SeagullChance::P20() && stateTime > 10.0f) {
        gull.ChangeState(Walk::Instance());
    }
    if (SeagullChance::P10() && stateTime > 10.0f) {
        gull.ChangeState(FlyUp::Instance());
    }
    if (SeagullChance::P5() && stateTime > 10.0f) {
        gull.ChangeState(SitIdle::Instance());
    }
}

void Idle::Exit(AIAgentSeagull& gull) {
    gull.animationFinished = false;
}

}  // namespace SeagullStates
