/*
 * Runs a seagull sitting on an object. Enter picks the sit-down animation if the gull stood, or
 * else the sitting one. Execute waits out the sit-down, and after 10 s in the state it draws for
 * looking around or standing up. Exit clears animationFinished.
 */
#include "aimain/animals/SitIdle.h"

#include "aimain/animals/AIAgentSeagull.h"
#include "aimain/animals/Idle.h"
#include "aimain/animals/SeagullChance.h"
#include "aimain/animals/SitIdleLookAround.h"

namespace SeagullStates {

SitIdle* SitIdle::Instance() {
    static SitIdle instance;
    return &instance;
}

void SitIdle::Enter(AIAgentSeagull& gull) {
    // Sitting down first when it stood.
    gull.animation = gull.animation == 8 || gull.animation == 9 ? 10 : 11;
}

void SitIdle::Execute(AIAgentSeagull& gull) {
    if (gull.animation == 10) {
        if (gull.animationFinished) {
            gull.animation = 11;
        }
        return;
    }
    if (!gull.animationFinished) {
        return;
    }
    const float stateTime = gull.GetTestStateTime();
    // Both draws run every frame. When both pass, the change to Idle in the second replaces
    // SitIdleLookAround.
    if (SeagullChance::P20() && stateTime > 10.0f) {
        gull.ChangeState(SitIdleLookAround::Instance());
    }
    if (SeagullChance::P25() && stateTime > 10.0f) {
        gull.ChangeState(Idle::Instance());
    }
}

void SitIdle::Exit(AIAgentSeagull& gull) {
    gull.animationFinished = false;
}

}  // namespace SeagullStates
