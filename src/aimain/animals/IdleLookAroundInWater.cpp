/*
 * Floats and looks around with animation 1: once it ends, WaterChoices may send the gull to
 * IdleInWater or Swim; the perch take-off check and floating run every frame.
 */
#include "aimain/animals/IdleLookAroundInWater.h"

#include "aimain/animals/AIAgentSeagull.h"
#include "aimain/animals/IdleInWater.h"
#include "aimain/animals/Swim.h"
#include "aimain/animals/WaterChoices.h"

namespace SeagullStates {

IdleLookAroundInWater* IdleLookAroundInWater::Instance() {
    static IdleLookAroundInWater instance;
    return &instance;
}

void IdleLookAroundInWater::Enter(AIAgentSeagull& gull) {
    gull.animation = 1;
}

void IdleLookAroundInWater::Execute(AIAgentSeagull& gull) {
    // Unlike IdleInWater, the draw waits for the look-around animation to finish, so it plays
    // through.
    if (gull.animationFinished) {
        WaterChoices::Draw(gull, gull.GetTestStateTime(), IdleInWater::Instance(), Swim::Instance());
    }
    // The floating gull's perch test is IdleInWater's.
    WaterChoices::TakeOffForPerch(gull);
    gull.FloatOnWater();
}

void IdleLookAroundInWater::Exit(AIAgentSeagull& gull) {
    gull.animationFinished = false;
}

}  // namespace SeagullStates
