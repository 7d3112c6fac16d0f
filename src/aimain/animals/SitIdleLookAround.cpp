/*
 * Runs a seagull that looks around while it sits. Enter sets animation 12, and each time that
 * animation finishes Execute draws a return to SitIdle or a move to Idle.
 */
#include "aimain/animals/SitIdleLookAround.h"

#include "aimain/animals/AIAgentSeagull.h"
#include "aimain/animals/Idle.h"
#include "aimain/animals/SeagullChance.h"
#include "aimain/animals/SitIdle.h"

namespace SeagullStates {

namespace {

/// A random value in [0, 1).
float UnitDraw() {
    // Dividing by kMax + 1 keeps the result below 1: a draw of kMax gives kMax/(kMax + 1).
    return static_cast<float>(AIAgentSeagull::Rand()) / (static_cast<float>(Core::EngineRandom::kMax) + 1.0f);
}

}  // namespace

SitIdleLookAround* SitIdleLookAround::Instance() {
    static SitIdleLookAround instance;
    return &instance;
}

void SitIdleLookAround::Enter(AIAgentSeagull& gull) {
    gull.animation = 12;
}

void SitIdleLookAround::Execute(AIAgentSeagull& gull) {
    if (!gull.animationFinished) {
        return;
    }
    const float stateTime = gull.GetTestStateTime();
    // Once P20 passes, no coin is drawn. Each UnitDraw is a fresh draw, so the two tests are
    // independent, and Idle wins when both pass.
    if (SeagullChance::P20() || (stateTime > 10.0f && UnitDraw() > 0.5f)) {
        gull.ChangeState(SitIdle::Instance());
    }
    if (SeagullChance::P25() || (stateTime > 10.0f && UnitDraw() > 0.5f)) {
        gull.ChangeState(Idle::Instance());
    }
}

void SitIdleLookAround::Exit(AIAgentSeagull& gull) {
    gull.animationFinished = false;
}

}  // namespace SeagullStates
