#pragma once
// One vessel's view of an encounter, and the geometry that classifies it.

#include <string>

class EncounterVessel;

/// Relative bearing classes of the other vessel.
namespace RelativeBearingClass {
enum : int { Unknown = 0, HeadOn = 1, Overtaking = 2, Overtaken = 3, Crossing = 4 };
}
/// Where the other vessel lies; computed only when a rule needs it.
namespace Starboardness {
enum : int { Unknown = 0, Aligned = 1, Starboard = 2, Port = 3 };
}
/// What a vessel is told to do in an encounter.
namespace EncounterDecision {
enum : int { StandOn = 1, GiveWay = 2 };
}

/// The view of one vessel: who it is, how it sees the other, and its starboardness once computed.
struct EncounterView {
    EncounterVessel* agent = nullptr;
    int relativeBearing = RelativeBearingClass::Unknown;
    int starboardness = Starboardness::Unknown;
};

namespace EncounterClassification {

/// Head-on, overtaking, overtaken or crossing, from the two positions and headings.
int ClassifyRelativeBearing(const EncounterVessel& own, const EncounterVessel& other);
/// Aligned with own heading (ahead or astern), on the starboard side or on the port side.
int ComputeStarboardness(const EncounterVessel& own, const EncounterVessel& other);
/// Both views with their relative bearings (the other's overtaking and overtaken swapped). False, the
/// views untouched, when a vessel is missing.
bool BuildEncounterViews(EncounterVessel* own, EncounterVessel* other, EncounterView& ownView,
                         EncounterView& otherView);

const char* RelativeBearingText(int relativeBearing);
const char* StarboardnessText(int starboardness);
const char* DecisionText(int decision);

}  // namespace EncounterClassification
