/*
 * Drives one whale surface display from its DisplayShape. Enter sets the target depth. Execute
 * sorts the whale into three height bands around seaLevel: it dives when too high, slows and plays
 * the display inside the band, and rises when below. It hands over to Swimming once the display
 * has finished or the whale flees.
 */
#include "aimain/animals/SurfaceDisplay.h"

#include "aimain/animals/AIAgentWhale.h"
#include "aimain/animals/Swimming.h"

namespace WhaleStates {

void SurfaceDisplay::Enter(AIAgentWhale& whale) {
    whale.targetDepth = whale.seaLevel + _shape.entryDepth;
    if (_shape.animationLength >= 0.0f) {
        whale.animationLength = _shape.animationLength;
    }
}

void SurfaceDisplay::Execute(AIAgentWhale& whale) {
    if (whale.fleeing) {
        whale.ChangeState(Swimming::Instance());
        return;
    }
    // The band is (targetDepth, seaLevel + bandTop]. For SpyHopping at seaLevel 0 that is heights
    // above -5.5 up to -5.3, so -5.4 plays the display and -5.2 dives.
    whale.targetDepth = whale.seaLevel + _shape.executeDepth;
    const float height = whale.position.y;
    const bool displaying = whale.animation == _shape.code;
    if (height > whale.seaLevel + _shape.bandTop) {
        whale.dive = true;
        whale.rise = false;
        if (displaying && (whale.animationFinished || _shape.endsWhenTooHigh)) {
            whale.ChangeState(Swimming::Instance());
            whale.animationFinished = false;
        }
    } else if (height > whale.targetDepth) {
        if (!whale.animationFinished) {
            // The display starts once the whale lies still.
            if (whale.SlowDown()) {
                whale.animation = _shape.code;
            }
        } else {
            whale.ChangeState(Swimming::Instance());
            whale.animationFinished = false;
            return;
        }
        whale.surfaceTime += whale.frameTime;
    } else {
        if (displaying && whale.animationFinished) {
            whale.ChangeState(Swimming::Instance());
            whale.animationFinished = false;
            return;
        }
        whale.animation = 0;
        // With risesAtCruisingSpeed, rise waits until SpeedUp returns true; otherwise rise is set
        // at once.
        if (!_shape.risesAtCruisingSpeed || whale.SpeedUp()) {
            whale.rise = true;
            whale.dive = false;
        }
    }
}

void SurfaceDisplay::Exit(AIAgentWhale& whale) {
    whale.animationFinished = false;
}

}  // namespace WhaleStates
