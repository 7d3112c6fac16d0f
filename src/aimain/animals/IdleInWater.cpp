/*
 * Floats still with animation 0: each frame WaterChoices may pick looking around or swimming, or
 * take off toward a perch, then the gull floats.
 */
#include "aimain/animals/IdleInWater.h"

#include "aimain/animals/AIAgentSeagull.h"
#include "aimain/animals/IdleLookAroundInWater.h"
#include "aimain/animals/Swim.h"
#include "aimain/animals/WaterChoices.h"

namespace SeagullStates {

IdleInWater* IdleInWater::Instance() {
    static IdleInWater instance;
    return &instance;
}

void IdleInWater::Enter(AIAgentSeagull& gull) {
    gull.animation = 0;
}

void IdleInWater::Execute(AIAgentSeagull& gull) {
    // Draw gets the test time, so a change made earlier in this update does not shorten its
    // timing.
    WaterChoices::Draw(gull, gull.GetTestStateTime(), IdleLookAroundInWater::Instance(), Swim::Instance());
    WaterChoices::TakeOffForPerch(gull);
    gull.FloatOnWater();
}

void IdleInWater::Exit(AIAgentSeagull& gull) {
    gull.animationFinished = false;
}

}  // namespace SeagullStates
