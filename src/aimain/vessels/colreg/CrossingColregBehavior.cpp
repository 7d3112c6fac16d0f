/*
 * Builds the helm pieces for giving way to a crossing vessel. Unless the narrow-channel handling
 * takes over, it joins the bearing sectors of the other hull and of the predicted collision
 * rectangle, widens the union by 0.25 rad on each side, and scores headings outside it above those
 * inside.
 */
#include "aimain/vessels/colreg/CrossingColregBehavior.h"

#include <algorithm>

#include "OrloMathLib/HorizontalGeometry.h"
#include "aimain/vessels/colreg/Encounter.h"
#include "aimain/vessels/colreg/EncounterGeometry.h"
#include "aimain/vessels/helm/HelmVessel.h"

using HorizontalGeometry::kPi;
using HorizontalGeometry::kTwoPi;

void CrossingColregBehavior::ComputePieces() {
    if (_participant == nullptr || _participant->encounter == nullptr) {
        return;
    }
    if (AddChannelGiveWayPieces()) {
        return;
    }
    float hullLow = 0.0f;
    float hullHigh = 0.0f;
    OtherHullSector(hullLow, hullHigh);
    const VesselGeometry::BoxCorners& area = _participant->encounter->collisionArea;
    float areaLow = 0.0f;
    float areaHigh = 0.0f;
    SectorOf(area, EncounterGeometry::CentreOf(area), areaLow, areaHigh);
    // Sectors may run past ±π, e.g. low -3.5 and high -2.0 for a vessel astern to starboard; the
    // branches below handle both wraps.
    const float low = std::min(hullLow, areaLow) - 0.25f;
    const float high = std::max(hullHigh, areaHigh) + 0.25f;
    const float maxSpeed = _vessel->GetMaxSpeed();
    const float preferred = _preferredSpeed;

    AddPiece(-kPi, kPi, preferred, maxSpeed, 0.2f, 0.0f, 0.0f);
    if (low < -kPi) {
        // Wrapped past -π: the clear headings run from high round to low+2π as one range, e.g.
        // -2.0 to 2.78.
        AddPiece(high, low + kTwoPi, 0.5f, preferred, 1.0f, 0.0f, 0.0f);
    } else if (high > kPi) {
        AddPiece(high - kTwoPi, low, 0.5f, preferred, 1.0f, 0.0f, 0.0f);
    } else {
        // Whichever side the other vessel comes from, the way round it lies to starboard: under its
        // stern when it crosses from starboard, away from it when it crosses from port.
        AddPiece(-kPi, low, 0.0f, preferred, 1.0f, 0.0f, 0.0f);
        AddPiece(high, kPi, 0.0f, preferred, 0.3f, 0.0f, 0.0f);
        // This strip and the next are exactly the 0.25 rad widening added on each side of the
        // joined sector.
        AddPiece(high - 0.25f, high, 0.5f, preferred, 0.1f, 0.2f, 0.0f);
        AddPiece(low, low + 0.25f, 0.5f, preferred, 1.0f, -0.9f, 0.0f);
    }
    AddPiece(low + 0.25f, high - 0.25f, 0.5f, preferred, 0.1f, 0.0f, 0.0f);
    AddPiece(-kPi, kPi, 0.0f, 0.5f, 0.2f, 0.0f, 0.0f);
}
