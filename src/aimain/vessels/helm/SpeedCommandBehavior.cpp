/*
 * Builds fixed speed pieces around the commanded speed that span every yaw. Two pieces meet at the
 * commanded speed and reach 1.0 to either side. Illegal-action pieces cover the speeds below and
 * above that band, up to the vessel's maximum speed. UpdatePieces does nothing, so the pieces from
 * the first ComputePieces stay in force.
 */
#include "aimain/vessels/helm/SpeedCommandBehavior.h"

#include <algorithm>

#include "aimain/vessels/VesselAgentConfigurationManager.h"
#include "aimain/vessels/helm/HelmGeometry.h"
#include "aimain/vessels/helm/HelmVessel.h"
#include "aimain/vessels/helm/IllegalActionIvPPiece.h"

using HelmGeometry::kPi;

SpeedCommandBehavior::SpeedCommandBehavior(HelmVessel* vessel, float commandedSpeed)
    : Behavior(vessel), _commandedSpeed(commandedSpeed) {
    ReadSettings(VesselKey::SpeedCommandBehaviorEnabled, VesselKey::SpeedCommandBehaviorPriority);
}

void SpeedCommandBehavior::DebugDraw(CoreFramework::DebugRenderer* renderer, float extra) const {
    DrawPiecesAndLabel(renderer, 25.0f, 15.0f + extra, OrloMathLib::Vec4{0.5f, 1.0f, 1.0f, 1.0f});
}

void SpeedCommandBehavior::UpdatePieces() {}

void SpeedCommandBehavior::ComputePieces() {
    const float maxSpeed = _vessel->GetMaxSpeed();
    // The upper bound is held at 0 or more so that clamp always gets lo <= hi. Example: commanded
    // 12 with max 10 gives speed 10, low 9, high 10, plus an illegal piece from 0 to 9 and none
    // above.
    const float speed = std::clamp(_commandedSpeed, 0.0f, std::max(maxSpeed, 0.0f));
    const float low = std::max(speed - 1.0f, 0.0f);
    const float high = std::min(speed + 1.0f, maxSpeed);
    AddPiece(-kPi, kPi, low, speed, 0.0f, 0.0f, 0.1f);
    AddPiece(-kPi, kPi, speed, high, 0.1f, 0.0f, -0.1f);
    // Skips a near-empty illegal band when the commanded speed is within about 1.0 of zero.
    if (low > 0.001f) {
        TakePiece(new IllegalActionIvPPiece(-kPi, kPi, 0.0f, low));
    }
    if (maxSpeed > high) {
        TakePiece(new IllegalActionIvPPiece(-kPi, kPi, high, maxSpeed));
    }
}
