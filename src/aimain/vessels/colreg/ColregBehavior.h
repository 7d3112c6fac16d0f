#pragma once
// Base of the behaviours an encounter hands a vessel's helm: give way or stand on against one vessel.

#include <string>

#include "aimain/vessels/VesselGeometry.h"
#include "aimain/vessels/helm/Behavior.h"

class Colreg;
class EncounterVessel;
class Participant;

/// A behaviour made for one participant of an encounter. It refreshes its pieces only while the
/// encounter lasts; once the participant is gone it keeps its last pieces until the helm drops it.
class ColregBehavior : public Behavior {
public:
    /// A channel narrower than this many own hull lengths leaves no room to turn out of the way.
    static constexpr float kNarrowChannelLengths = 4.0f;
    /// A vessel this many own hull lengths or less from a narrow channel is about to enter it.
    static constexpr float kEnteringLengths = 2.0f;
    /// The speed that still steers: this share of the preferred speed, and at least kLeastSteerageSpeed.
    static constexpr float kSteerageShare = 0.25f;
    static constexpr float kLeastSteerageSpeed = 0.5f;
    /// Meeting a vessel that comes down the own lane in a narrow channel, the vessel turns this far
    /// (radians) to port of its way, at least and at most...
    static constexpr float kLaneChangeLeast = 0.1f;
    static constexpr float kLaneChangeMost = 0.5f;
    /// ...and any other heading scores this share. Met means on a course within 60 degrees of the
    /// opposite one.
    static constexpr float kOutOfLaneShare = 0.3f;
    static constexpr float kMeetingCosine = 0.5f;

    /// Priority from the configuration ("ColregBehaviorsEnabled", "ColregBehaviorsPriority").
    ColregBehavior(Participant* participant, EncounterVessel* otherAgent);
    /// Leaves its participant's list.
    ~ColregBehavior() override;

    /// The pieces, the predicted collision rectangle and the other vessel's hull.
    void DebugDraw(CoreFramework::DebugRenderer* renderer, float extra) const override;
    /// The base description, then the text of the rule that decided (when one did).
    std::string GetDescription() const override;
    /// Rebuilds the pieces while the participant is set and the behaviour enabled.
    void UpdatePieces() override;
    void ComputePieces() override = 0;

    /// The encounter has ended: let go of the participant, switch off, and be finished.
    void ReleaseParticipant();

    Participant* GetParticipant() const { return _participant; }
    EncounterVessel* GetOtherAgent() const { return _otherAgent; }
    float GetPreferredSpeed() const { return _preferredSpeed; }

protected:
    /// Bearing sector [low, high] of a rectangle's corners seen from the own vessel, the rectangle grown
    /// by the room the own hull needs beside it (half its width and a tenth of its length).
    void SectorOf(const VesselGeometry::BoxCorners& box, const OrloMathLib::Vec3& centre, float& low,
                  float& high) const;
    /// The sector of the other vessel's hull.
    void OtherHullSector(float& low, float& high) const;
    /// Give-way pieces around the other hull's sector (widened by 0.25 rad), for head-on and overtaking:
    /// starboard of the sector scores 1.0, port of it portValue; the port edge rises by portRise.
    void AddGiveWayPieces(float portValue, float portRise);
    /// Where the own vessel is against a channel too narrow for its hull to turn out of the way in
    /// (a channel waypoint whose cross-section is narrower than kNarrowChannelLengths hull lengths):
    /// steering for one, or sailing for one within kEnteringLengths hull lengths along its queue.
    /// Hulls that already touch do not count.
    enum class NarrowChannel { None, Entering, Inside };
    NarrowChannel NarrowChannelAhead() const;
    /// Giving way in or at the mouth of a narrow channel, if the vessel is there (false otherwise,
    /// nothing added): the path keeps it in its starboard lane, so any heading scores the same; while
    /// a collision is still predicted, the slower the better down to the speed that still steers
    /// (inside), or to a stop outside the mouth (about to enter), so that the other vessel gets
    /// through or both come into their lanes.
    bool AddChannelGiveWayPieces();
    /// When a vessel met in a narrow channel comes down the own lane (it lies less than both half beams
    /// to port of the own steering point, or to starboard of it), the range of headings to port of the
    /// channel's direction that take the vessel towards the other lane (bearings from the own heading,
    /// positive to port); false otherwise.
    bool LaneToPort(float& low, float& high) const;

    EncounterVessel* _otherAgent;
    Participant* _participant;
    /// The own preferred speed, at least 1.0.
    float _preferredSpeed;
    const Colreg* _rule;
};
