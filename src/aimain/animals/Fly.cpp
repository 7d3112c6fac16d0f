/*
 * Flapping flight: each frame may switch to Glide, then draws a flight goal (wider with a perch)
 * and moves.
 */
#include "aimain/animals/Fly.h"

#include "aimain/animals/AIAgentSeagull.h"
#include "aimain/animals/Glide.h"

namespace SeagullStates {

Fly* Fly::Instance() {
    static Fly instance;
    return &instance;
}

void Fly::Enter(AIAgentSeagull& gull) {
    gull.stateTime = 0.0f;
    gull.animation = 4;
}

void Fly::Execute(AIAgentSeagull& gull) {
    // Both draws must pass: 400 of 500 values, then 480 of 500, so about 77% per frame once past
    // one second.
    if (AIAgentSeagull::Rand() % 500 > 99 && AIAgentSeagull::Rand() % 500 > 19 &&
        gull.GetTestStateTime() > 1.0f) {
        gull.ChangeState(Glide::Instance());
    }
    gull.DrawFlightGoal(gull.GetPerch() != nullptr ? 450.0f : 50.0f);
    // Compared after the possible change, so the switching frame already moves as a glide.
    gull.FlightMovement(gull.GetCurrentState() == Glide::Instance());
}

void Fly::Exit(AIAgentSeagull& gull) {
    gull.animationFinished = false;
}

}  // namespace SeagullStates
