#pragma once
// A pairwise encounter of two vessels: both participants, the predicted meeting and its clocks.

#include <memory>

#include "aimain/vessels/VesselGeometry.h"
#include "aimain/vessels/colreg/Participant.h"
#include "coreframework/Stopwatch.h"

class Colreg;

/// Two participants (first: the vessel later in the main's agent list), the last prediction and the
/// stopwatches of its life and of the predicted collision.
class Encounter {
public:
    /// Takes both participants and points them back here; both stopwatches start.
    Encounter(std::unique_ptr<Participant> first, std::unique_ptr<Participant> second, const Colreg* rule);
    Encounter(const Encounter&) = delete;
    Encounter& operator=(const Encounter&) = delete;
    /// Clears both participants.
    ~Encounter();

    /// The participant of the vessel, or null when it takes no part.
    Participant* ParticipantOf(const EncounterVessel* vessel) const;
    /// The participant that is not the given one.
    Participant* OtherThan(const Participant* participant) const;

    std::unique_ptr<Participant> first;
    std::unique_ptr<Participant> second;
    VesselGeometry::BoxCorners collisionArea{};
    float timeToCollision = 0.0f;
    const Colreg* rule;
    bool collisionStillPredicted = true;
    /// Paused while no collision is predicted.
    CoreFramework::Stopwatch collisionWatch;
    CoreFramework::Stopwatch lifeWatch;
    /// Set once a stand-on vessel of the encounter has found itself in close quarters.
    bool closeQuarters = false;
    /// Number of the encounter in its table, counting from 1.
    unsigned long serial = 0;
};
