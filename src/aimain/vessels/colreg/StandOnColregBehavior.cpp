/*
 * Rebuilds stand-on preferences at each update. Outside close quarters the pieces favour keeping
 * the heading ahead at speed. Once a collision is still predicted and its predicted time is less
 * than the time the encounter's watch has run, they favour nearly stopping instead. The switch is
 * latched in the behaviour and copied onto the encounter.
 */
#include "aimain/vessels/colreg/StandOnColregBehavior.h"

#include "OrloMathLib/HorizontalGeometry.h"
#include "aimain/vessels/colreg/Encounter.h"
#include "aimain/vessels/helm/HelmVessel.h"

using HorizontalGeometry::kPi;

void StandOnColregBehavior::ComputePieces() {
    // Without a participant no pieces are added, so the behaviour offers no preference.
    if (_participant == nullptr) {
        return;
    }
    Encounter* encounter = _participant->encounter;
    // A vessel being overtaken keeps going: stopping in front of the overtaking vessel would only bring
    // the collision on.
    const bool beingOvertaken = _participant->relativeBearing == RelativeBearingClass::Overtaken;
    // Worked number: timeToCollision 4 s with the watch at 5000 ms gives 4 < 5.0 and enters close
    // quarters; once set, the flag is never cleared here.
    if (!_closeQuarters && !beingOvertaken && encounter != nullptr && encounter->collisionStillPredicted &&
        encounter->timeToCollision < encounter->collisionWatch.ElapsedMilliseconds() * 0.001) {
        _closeQuarters = true;
        encounter->closeQuarters = true;
    }
    const float maxSpeed = _vessel->GetMaxSpeed();
    if (!_closeQuarters) {
        // Speeds from 0.5 up: worth 1.0 dead ahead, falling linearly to 0.5 astern on either side;
        // slower speeds are flat at 0.7.
        AddPiece(-kPi, 0.0f, 0.5f, maxSpeed, 0.5f, 0.5f, 0.0f);
        AddPiece(0.0f, kPi, 0.5f, maxSpeed, 1.0f, -0.5f, 0.0f);
        AddPiece(-kPi, kPi, 0.0f, 0.5f, 0.7f, 0.0f, 0.0f);
    } else {
        // Close quarters: below 0.5 the value runs from 0.75 astern to 1.0 ahead, while faster
        // speeds drop to a flat 0.1.
        AddPiece(-kPi, 0.0f, 0.0f, 0.5f, 0.75f, 0.25f, 0.0f);
        AddPiece(0.0f, kPi, 0.0f, 0.5f, 1.0f, -0.25f, 0.0f);
        AddPiece(-kPi, kPi, 0.5f, maxSpeed, 0.1f, 0.0f, 0.0f);
    }
}

std::string StandOnColregBehavior::GetDescription() const {
    std::string text = ColregBehavior::GetDescription();
    if (_closeQuarters) {
        text += " CQ!";
    }
    return text;
}
