/*
 * Holds the draws and the perch test shared by the seagull's water states. Callers pass their own
 * state time and the two other water states.
 */
#include "aimain/animals/WaterChoices.h"

#include "aimain/animals/AIAgentSeagull.h"
#include "aimain/animals/FlyUpFromWater.h"
#include "aimain/animals/SeagullChance.h"

namespace SeagullStates {

void WaterChoices::Draw(AIAgentSeagull& gull, float stateTime, State<AIAgentSeagull>* first,
                        State<AIAgentSeagull>* second) {
    if (SeagullChance::P20() && stateTime > 10.0f) {
        gull.ChangeState(first);
    }
    if (SeagullChance::P20() && stateTime > 10.0f) {
        gull.ChangeState(second);
    }
    // Runs last, so taking off replaces a pass of either draw above.
    if (SeagullChance::P10() && stateTime > 3.0f) {
        gull.ChangeState(FlyUpFromWater::Instance());
    }
}

void WaterChoices::TakeOffForPerch(AIAgentSeagull& gull) {
    if (gull.WantsBackToPerch()) {
        gull.ChangeState(FlyUpFromWater::Instance());
    }
}

}  // namespace SeagullStates
