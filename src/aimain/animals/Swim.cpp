/*
 * Runs a seagull paddling on the water. Execute draws among the water states, goes to IdleInWater
 * when on an object, and takes off for a perch when needed. It paddles only while it is still in
 * Swim.
 */
#include "aimain/animals/Swim.h"

#include "aimain/animals/AIAgentSeagull.h"
#include "aimain/animals/IdleInWater.h"
#include "aimain/animals/IdleLookAroundInWater.h"
#include "aimain/animals/WaterChoices.h"

namespace SeagullStates {

Swim* Swim::Instance() {
    static Swim instance;
    return &instance;
}

void Swim::Enter(AIAgentSeagull& gull) {
    gull.animation = 2;
}

void Swim::Execute(AIAgentSeagull& gull) {
    WaterChoices::Draw(gull, gull.GetTestStateTime(), IdleInWater::Instance(),
                       IdleLookAroundInWater::Instance());
    if (gull.onObject) {
        gull.ChangeState(IdleInWater::Instance());
    }
    // The floating gull's perch test is IdleInWater's.
    WaterChoices::TakeOffForPerch(gull);
    // When any test above changed the state this frame, the gull only floats instead of paddling.
    if (gull.GetCurrentState() == this) {
        gull.SwimMovement();
    } else {
        gull.FloatOnWater();
    }
}

void Swim::Exit(AIAgentSeagull& gull) {
    gull.animationFinished = false;
}

}  // namespace SeagullStates
