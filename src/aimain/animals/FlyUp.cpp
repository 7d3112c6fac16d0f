/*
 * Take-off from a perch: plays animation 14, starting the flight at entry, and goes to Fly when
 * the host reports that animation finished.
 */
#include "aimain/animals/FlyUp.h"

#include "aimain/animals/AIAgentSeagull.h"
#include "aimain/animals/Fly.h"

namespace SeagullStates {

FlyUp* FlyUp::Instance() {
    static FlyUp instance;
    return &instance;
}

void FlyUp::Enter(AIAgentSeagull& gull) {
    gull.animation = 14;
    gull.BeginFlight();
}

void FlyUp::Execute(AIAgentSeagull& gull) {
    if (gull.animationFinished) {
        gull.ChangeState(Fly::Instance());
    }
}

void FlyUp::Exit(AIAgentSeagull& gull) {
    gull.animationFinished = false;
}

}  // namespace SeagullStates
