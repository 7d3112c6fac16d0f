/*
 * Gliding flight, animation 5, which may return to Fly after ten seconds.
 */
#include "aimain/animals/Glide.h"

#include "aimain/animals/AIAgentSeagull.h"
#include "aimain/animals/Fly.h"

namespace SeagullStates {

Glide* Glide::Instance() {
    static Glide instance;
    return &instance;
}

void Glide::Enter(AIAgentSeagull& gull) {
    gull.stateTime = 0.0f;
    gull.animation = 5;
}

void Glide::Execute(AIAgentSeagull& gull) {
    const float stateTime = gull.GetTestStateTime();
    // Only after the animation ends or a second passes is the goal redrawn; past ten seconds,
    // Rand() % 500 > 199 (300 of 500) returns to Fly about 60% of such frames.
    if (gull.animationFinished || stateTime > 1.0f) {
        if (AIAgentSeagull::Rand() % 500 > 199 && stateTime > 10.0f) {
            gull.ChangeState(Fly::Instance());
        }
        gull.DrawFlightGoal(500.0f);
    }
    // After a switch to Fly, this frame moves with false.
    gull.FlightMovement(gull.GetCurrentState() == this);
}

void Glide::Exit(AIAgentSeagull& gull) {
    gull.animationFinished = false;
}

}  // namespace SeagullStates
