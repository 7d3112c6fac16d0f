/*
 * Holds a whale in a thin blow band just under seaLevel until it has blown, then hands it back to
 * Swimming. Each frame resets targetDepth, sorts the height into above, inside or below the band,
 * and steers with the dive and rise flags.
 */
#include "aimain/animals/Breathing.h"

#include "aimain/animals/AIAgentWhale.h"
#include "aimain/animals/Swimming.h"

namespace WhaleStates {
namespace {

/// The blow band lies between these depths below seaLevel.
constexpr float kBreathingDepth = -5.4f;
constexpr float kBandTop = -5.2f;
constexpr int kBlow = 1;

}  // namespace

Breathing* Breathing::Instance() {
    static Breathing instance;
    return &instance;
}

void Breathing::Enter(AIAgentWhale& whale) {
    whale.targetDepth = whale.seaLevel + kBreathingDepth;
}

void Breathing::Execute(AIAgentWhale& whale) {
    // Set again every frame, so the band follows seaLevel if it changes while the whale breathes.
    whale.targetDepth = whale.seaLevel + kBreathingDepth;
    const float height = whale.position.y;
    if (height > whale.seaLevel + kBandTop) {
        // Too high: down into the band; a finished blow ends the breathing.
        whale.dive = true;
        whale.rise = false;
        if (whale.animationFinished && whale.animation == kBlow) {
            whale.ChangeState(Swimming::Instance());
            return;
        }
        whale.animation = 0;
    } else if (height >= whale.targetDepth) {
        // After a finished blow, Rand() % 30 < 5 (5 of 30 values, about one in six) clears the
        // flag and blows again; otherwise the whale swims on.
        if (!whale.animationFinished) {
            whale.animation = kBlow;
        } else if (AIAgentWhale::Rand() % 30 < 5) {
            // Breathe again.
            whale.animation = 0;
            whale.animationFinished = false;
        } else {
            whale.ChangeState(Swimming::Instance());
            return;
        }
        // surfaceTime grows only on frames spent inside the band.
        whale.surfaceTime += whale.frameTime;
    } else {
        if (whale.animationFinished && whale.animation == kBlow) {
            whale.ChangeState(Swimming::Instance());
            return;
        }
        whale.animation = 0;
        whale.rise = true;
        whale.dive = false;
    }
}

void Breathing::Exit(AIAgentWhale& whale) {
    whale.animationFinished = false;
}

}  // namespace WhaleStates
