#pragma once
// One vessel's part in an encounter: its decision and the behaviours it was given.

#include <string>
#include <vector>

#include "aimain/vessels/colreg/EncounterView.h"

class ColregBehavior;
class Colreg;
class Encounter;
class EncounterVessel;

/// The vessel, its decision and relative bearing, and the behaviours handed to its helm (the helm owns
/// them; the participant only refers to them).
class Participant {
public:
    Participant(EncounterVessel* agent, int decision, int relativeBearing, const Colreg* rule);
    Participant(const Participant&) = delete;
    Participant& operator=(const Participant&) = delete;
    /// Clears (the behaviours stay with the helm, finished).
    ~Participant();

    /// Every behaviour lets go of this participant, is switched off and marked finished; the list empties.
    void Clear();
    /// A behaviour that is being destroyed leaves the list.
    void Forget(const ColregBehavior* behaviour);

    /// "Stand On"/"Give Way", then time to collision, distance to the collision area, the collision
    /// stopwatch and whether a collision is still predicted.
    std::string Describe() const;

    EncounterVessel* agent;
    std::vector<ColregBehavior*> behaviours;
    int decision;
    /// Of the other vessel; Unknown when the hulls already overlapped at creation.
    int relativeBearing;
    /// The rule that decided for this vessel (null when none applied).
    const Colreg* rule;
    Encounter* encounter = nullptr;
};
