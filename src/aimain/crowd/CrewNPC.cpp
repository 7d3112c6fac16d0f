/*
 * Gives a crew member the standing state while waiting in a hallway.
 */
#include "aimain/crowd/CrewNPC.h"

int CrewNPC::GetAnimationState() {
    if (_hallwayState == kHallwayWaiting) {
        _animationState = 1;
        return _animationState;
    }
    return NPC::GetAnimationState();
}
