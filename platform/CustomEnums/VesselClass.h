#pragma once
// The engine's vessel classes of the collision regulations, with their names and display texts.

namespace CustomEnums {

/// Vessel class as scripts and stored state give it; the value order is fixed.
enum VesselClass : int {
    SeaPlane = 0,
    PowerDriven = 1,
    Sailing = 2,
    Fishing = 3,
    ConstrainedByDraught = 4,
    RestrictedInAbilityToManoeuvre = 5,
    NotUnderCommandAground = 6,
    NotUnderCommandMoored = 7,
    NotUnderCommandAnchored = 8,
};

inline constexpr int kVesselClassCount = 9;

/// Key name of a vessel class ("PowerDriven"); an empty text for a value out of range.
const char* GetVesselClassName(int vesselClass);
/// Display text of a vessel class ("Power Driven"); an empty text for a value out of range.
const char* GetVesselClassText(int vesselClass);

}  // namespace CustomEnums
