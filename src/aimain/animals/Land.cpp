/*
 * Descent onto landingHeight: landing movement until within 0.1 of it, then touchdown animation 7,
 * then Idle on an object or IdleInWater otherwise.
 */
#include "aimain/animals/Land.h"

#include "aimain/animals/AIAgentSeagull.h"
#include "aimain/animals/Idle.h"
#include "aimain/animals/IdleInWater.h"

namespace SeagullStates {

Land* Land::Instance() {
    static Land instance;
    return &instance;
}

void Land::Enter(AIAgentSeagull& gull) {
    gull.animation = 4;
}

void Land::Execute(AIAgentSeagull& gull) {
    if (gull.height < gull.landingHeight + 0.1f) {
        // Setting 7 once and clearing the flag keeps an older finish report from ending the
        // landing at once; TouchDown runs only on that first frame.
        if (gull.animation != 7) {
            gull.animation = 7;
            gull.animationFinished = false;
            gull.TouchDown();
        } else if (gull.animationFinished) {
            gull.ChangeState(gull.landOnObject ? static_cast<State<AIAgentSeagull>*>(Idle::Instance())
                                               : IdleInWater::Instance());
        }
        return;
    }
    gull.LandingMovement();
}

void Land::Exit(AIAgentSeagull& gull) {
    gull.animationFinished = false;
}

}  // namespace SeagullStates
