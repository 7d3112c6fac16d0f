/*
 * Runs a whale swimming along. Execute adds frame time to swimTimer and speeds up. After a drawn
 * number of seconds it may surface to breathe or, near a vessel and not fleeing, start a surface
 * display. Near the surface it dives.
 */
#include "aimain/animals/Swimming.h"

#include "aimain/animals/AIAgentWhale.h"
#include "aimain/animals/Breathing.h"
#include "aimain/animals/PecSlapping.h"
#include "aimain/animals/SpyHopping.h"
#include "aimain/animals/TailSlapping.h"

namespace WhaleStates {
namespace {

/// Seconds of swimming after which a surface behaviour may come: 11 to 30, drawn anew each time.
float DrawSurfaceThreshold() {
    return 11.0f + 19.0f * AIAgentWhale::RandFraction();
}

}  // namespace

Swimming* Swimming::Instance() {
    static Swimming instance;
    return &instance;
}

void Swimming::Enter(AIAgentWhale& whale) {
    whale.animation = 0;
    whale.rise = false;
    whale.dive = false;
}

void Swimming::Execute(AIAgentWhale& whale) {
    const float stateTime = whale.GetTestStateTime();
    whale.swimTimer += whale.frameTime;
    whale.SpeedUp();
    // Every test runs, a later change overriding an earlier one.
    if (whale.swimTimer > DrawSurfaceThreshold() && AIAgentWhale::Rand() % 5 > 3 && stateTime > 5.0f) {
        whale.dive = false;
        whale.swimTimer = 0.0f;
        whale.ChangeState(Breathing::Instance());
    }
    if (whale.swimTimer > DrawSurfaceThreshold() && !whale.fleeing) {
        const float distance = whale.GetNearestVesselDistance();
        if (distance < 250.0f && stateTime > 10.0f) {
            // % 5 > 2 passes for 3 or 4, and % 10 > 7 for 8 or 9. A later pass replaces an earlier
            // choice, so SpyHopping wins over both slaps.
            if (AIAgentWhale::Rand() % 5 > 2) {
                whale.ChangeState(PecSlapping::Instance());
            }
            if (AIAgentWhale::Rand() % 5 > 2) {
                whale.ChangeState(TailSlapping::Instance());
            }
        }
        if (distance < 150.0f && AIAgentWhale::Rand() % 10 > 7 && stateTime > 10.0f) {
            whale.ChangeState(SpyHopping::Instance());
        }
    }
    if (whale.position.y > whale.seaLevel - 4.0f) {
        whale.dive = true;
    }
}

void Swimming::Exit(AIAgentWhale& whale) {
    whale.animationFinished = false;
}

}  // namespace WhaleStates
