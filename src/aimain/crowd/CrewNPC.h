#pragma once
// A crew member walking on a ship's deck.

#include "aimain/crowd/NPC.h"

/// Crew NPC. Crew members would walk narrow passages by waypoints of a hallway, but the crowd keeps no
/// hallways, so a crew member walks exactly as a plain NPC.
class CrewNPC : public NPC {
public:
    /// Hallway state in which the crew member stands at a waypoint.
    static constexpr int kHallwayWaiting = 3;

    using NPC::NPC;

    void PreUpdate(float dt) override { NPC::PreUpdate(dt); }
    /// Standing (1) while waiting in a hallway, otherwise the NPC's code.
    int GetAnimationState() override;
    int GetHallwayState() const { return _hallwayState; }

private:
    int _hallwayState = 0;
};
