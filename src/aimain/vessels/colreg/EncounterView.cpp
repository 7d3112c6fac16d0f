/*
 * Classifies how one vessel sees another for the collision rules. ClassifyRelativeBearing compares
 * each heading with the line between the two positions. ComputeStarboardness tells which side of
 * the heading the other lies on. BuildEncounterViews pairs both views from a single
 * classification. The text functions name the classes for descriptions.
 */
#include "aimain/vessels/colreg/EncounterView.h"

#include <cmath>

#include "OrloMathLib/HorizontalGeometry.h"
#include "aimain/vessels/colreg/EncounterVessel.h"

using OrloMathLib::Vec3;

namespace EncounterClassification {

namespace {

/// Cosine of a direction lying a little (about 2.2 degrees) abaft the beam.
constexpr float kAbaftBeam = -0.03842949867f;
/// Cosine of 11.25 degrees: both bows point at each other within this.
constexpr float kBowLine = 0.98078525f;
// Radians: a bearing this close to 0 or ±pi counts as dead ahead or dead astern.
constexpr float kAlignedTolerance = 1e-6f;

}  // namespace

// The order of tests decides: when each lies abaft the other's beam, the first test wins and own
// is Overtaken. Example: own heading straight at other gives ownCosine 1; other heading the same
// way gives otherCosine -1, below kAbaftBeam, so own is Overtaking.
int ClassifyRelativeBearing(const EncounterVessel& own, const EncounterVessel& other) {
    const Vec3 towardsOther = (other.GetPosition() - own.GetPosition()).Normalized();
    const float ownCosine = own.GetForward().Dot(towardsOther);
    if (ownCosine < kAbaftBeam) {
        return RelativeBearingClass::Overtaken;
    }
    const float otherCosine = other.GetForward().Dot(-towardsOther);
    if (otherCosine < kAbaftBeam) {
        return RelativeBearingClass::Overtaking;
    }
    if (ownCosine > kBowLine && otherCosine > kBowLine) {
        return RelativeBearingClass::HeadOn;
    }
    return RelativeBearingClass::Crossing;
}

int ComputeStarboardness(const EncounterVessel& own, const EncounterVessel& other) {
    const float bearing = HorizontalGeometry::RelativeBearing(own.GetPosition(), own.GetForward(),
                                                              own.GetSide(), other.GetPosition());
    // Both ±pi are tested because a bearing dead astern may come out at either end of the range.
    if (std::fabs(bearing) < kAlignedTolerance ||
        std::fabs(bearing + HorizontalGeometry::kPi) < kAlignedTolerance ||
        std::fabs(bearing - HorizontalGeometry::kPi) < kAlignedTolerance) {
        return Starboardness::Aligned;
    }
    // A positive bearing is port because the side vector points to port.
    return bearing > 0.0f ? Starboardness::Port : Starboardness::Starboard;
}

bool BuildEncounterViews(EncounterVessel* own, EncounterVessel* other, EncounterView& ownView,
                         EncounterView& otherView) {
    if (own == nullptr || other == nullptr) {
        return false;
    }
    // Starboardness is left Unknown in both views.
    ownView = EncounterView{own, ClassifyRelativeBearing(*own, *other), Starboardness::Unknown};
    // The other's class mirrors own's rather than being computed from its own side. HeadOn and
    // Crossing carry over unchanged, and the two views always agree on who overtakes.
    int seenByOther = ownView.relativeBearing;
    if (seenByOther == RelativeBearingClass::Overtaking) {
        seenByOther = RelativeBearingClass::Overtaken;
    } else if (seenByOther == RelativeBearingClass::Overtaken) {
        seenByOther = RelativeBearingClass::Overtaking;
    }
    otherView = EncounterView{other, seenByOther, Starboardness::Unknown};
    return true;
}

const char* RelativeBearingText(int relativeBearing) {
    switch (relativeBearing) {
        case RelativeBearingClass::HeadOn:
            return "HeadOn";
        case RelativeBearingClass::Overtaking:
            return "Overtaking";
        case RelativeBearingClass::Overtaken:
            return "Overtaken";
        case RelativeBearingClass::Crossing:
            return "Crossing";
        default:
            return "Unknown Relative Bearing";
    }
}

const char* StarboardnessText(int starboardness) {
    switch (starboardness) {
        case Starboardness::Aligned:
            return "Other Aligned with the heading";
        case Starboardness::Starboard:
            return "Other on Starboard Side";
        case Starboardness::Port:
            return "Other on Port Side";
        default:
            return "Unknown Starboardness";
    }
}

const char* DecisionText(int decision) {
    // Any value other than StandOn, unknown ones included, reads as "Give Way".
    return decision == EncounterDecision::StandOn ? "Stand On" : "Give Way";
}

}  // namespace EncounterClassification
