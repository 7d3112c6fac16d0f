/*
 * Descent onto the water at waterLevel: the splash animation 6 starts within 0.1 of it, and the
 * gull floats until the splash ends or three seconds pass.
 */
#include "aimain/animals/LandInWater.h"

#include "aimain/animals/AIAgentSeagull.h"
#include "aimain/animals/Idle.h"
#include "aimain/animals/IdleInWater.h"

namespace SeagullStates {

LandInWater* LandInWater::Instance() {
    static LandInWater instance;
    return &instance;
}

void LandInWater::Enter(AIAgentSeagull& gull) {
    gull.animation = 4;
}

void LandInWater::Execute(AIAgentSeagull& gull) {
    if (gull.height < gull.waterLevel + 0.1f) {
        if (gull.animation != 6) {
            // Touchdown: the splash plays first.
            gull.animation = 6;
            gull.animationFinished = false;
            // The clock restarts at touchdown, so the three-second limit counts from the splash,
            // not from the descent.
            gull.stateTime = 0.0f;
            gull.TouchDown();
        } else if (gull.animationFinished || gull.GetTestStateTime() > 3.0f) {
            // Velocity is cleared before the change, so the next state starts at rest.
            gull.velocity = {};
            gull.ChangeState(gull.landOnObject ? static_cast<State<AIAgentSeagull>*>(Idle::Instance())
                                               : IdleInWater::Instance());
        } else {
            gull.FloatOnWater();
        }
        return;
    }
    gull.LandingMovement();
}

void LandInWater::Exit(AIAgentSeagull& gull) {
    gull.animationFinished = false;
}

}  // namespace SeagullStates
