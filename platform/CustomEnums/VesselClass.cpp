/*
 * Maps vessel class values to key names and display texts through two tables indexed by the value,
 * giving an empty text for values outside the range.
 */
#include "CustomEnums/VesselClass.h"

namespace CustomEnums {

namespace {

// Both tables must follow the enum's value order, since the value is the index.
constexpr const char* kNames[kVesselClassCount] = {
    "SeaPlane",
    "PowerDriven",
    "Sailing",
    "Fishing",
    "ConstrainedByDraught",
    "RestrictedInAbilityToManoeuvre",
    "NotUnderCommandAground",
    "NotUnderCommandMoored",
    "NotUnderCommandAnchored",
};

constexpr const char* kTexts[kVesselClassCount] = {
    "Sea Plane",
    "Power Driven",
    "Sailing",
    "Fishing",
    "Constrained By Draught",
    "Restricted In Ability To Manoeuvre",
    "Not Under Command : Aground",
    "Not Under Command : Moored",
    "Not Under Command : Anchored",
};

// Negative values and values from kVesselClassCount upwards are rejected before indexing.
bool IsKnown(int vesselClass) {
    return vesselClass >= 0 && vesselClass < kVesselClassCount;
}

}  // namespace

const char* GetVesselClassName(int vesselClass) {
    return IsKnown(vesselClass) ? kNames[vesselClass] : "";
}

const char* GetVesselClassText(int vesselClass) {
    return IsKnown(vesselClass) ? kTexts[vesselClass] : "";
}

}  // namespace CustomEnums
