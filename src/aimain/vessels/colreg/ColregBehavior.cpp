/*
 * Turns one side of a collision-regulation encounter into pieces over relative heading and speed
 * for the Behavior base to weigh. In open water the other hull's bearing sector, widened for the
 * own hull, is made poor and the water round it preferred. Near a narrow channel on the waypoint
 * queue, speed is held to steerage, and a vessel coming down the own lane makes headings to port
 * favoured. The participant links the behavior to the own agent, rule and encounter; once the
 * participant releases it, updates and callbacks stop.
 */
#include "aimain/vessels/colreg/ColregBehavior.h"

#include <algorithm>
#include <cmath>

#include "OrloMathLib/HorizontalGeometry.h"
#include "aimain/vessels/VesselAgentConfigurationManager.h"
#include "aimain/vessels/colreg/Colreg.h"
#include "aimain/vessels/colreg/Encounter.h"
#include "aimain/vessels/colreg/EncounterGeometry.h"
#include "aimain/vessels/colreg/EncounterVessel.h"
#include "aimain/vessels/helm/DebugLines.h"
#include "aimain/vessels/helm/HelmVessel.h"
#include "aimain/vessels/helm/WaypointQueue.h"
#include "coreframework/DebugRenderer.h"

using HorizontalGeometry::kPi;
using HorizontalGeometry::kTwoPi;
using OrloMathLib::Vec3;
using OrloMathLib::Vec4;

namespace {

constexpr float kDefaultPriority = 1.5f;
// Sector widening on each side in radians, about 14 degrees.
constexpr float kSectorMargin = 0.25f;
}  // namespace

ColregBehavior::ColregBehavior(Participant* participant, EncounterVessel* otherAgent)
    : Behavior(participant->agent->GetHelmVessel()),
      _otherAgent(otherAgent),
      _participant(participant),
      _preferredSpeed(std::max(participant->agent->GetPreferredSpeed(), 1.0f)),
      _rule(participant->rule) {
    _priority = kDefaultPriority;
    _basePriority = kDefaultPriority;
    ReadSettings(VesselKey::ColregBehaviorsEnabled, VesselKey::ColregBehaviorsPriority);
}

// Skipped after ReleaseParticipant, which has already cut the link.
ColregBehavior::~ColregBehavior() {
    if (_participant != nullptr) {
        _participant->Forget(this);
    }
}

// Nulling the link and marking the behavior finished and disabled stops UpdatePieces and the
// destructor from reaching the participant again.
void ColregBehavior::ReleaseParticipant() {
    _participant = nullptr;
    _finished = true;
    _enabled = false;
}

void ColregBehavior::DebugDraw(CoreFramework::DebugRenderer* renderer, float extra) const {
    const Vec4 colour{0.5f, 0.25f, 1.0f, 1.0f};
    DrawPiecesAndLabel(renderer, 0.0f + extra, 20.0f, Vec4{colour.x, colour.y, colour.z, 0.5f});
    // The pieces are drawn regardless; the outlines need a renderer and a live encounter.
    if (renderer == nullptr || _participant == nullptr || _participant->encounter == nullptr) {
        return;
    }
    DebugLines::DrawOutline(renderer, _participant->encounter->collisionArea, Vec4{1.0f, 0.0f, 0.0f, 1.0f});
    DebugLines::DrawOutline(renderer, _otherAgent->GetHullBox(), Vec4{1.0f, 1.0f, 0.0f, 1.0f});
}

std::string ColregBehavior::GetDescription() const {
    std::string text = Behavior::GetDescription();
    if (_rule != nullptr) {
        text += '\n';
        text += _rule->GetText();
    }
    return text;
}

// Cleared before each rebuild so pieces never pile up; a released or disabled behavior keeps its
// last ones.
void ColregBehavior::UpdatePieces() {
    if (_participant != nullptr && _enabled) {
        ClearPieces();
        ComputePieces();
    }
}

void ColregBehavior::SectorOf(const VesselGeometry::BoxCorners& box, const Vec3& centre, float& low,
                              float& high) const {
    // Bearings are taken from the own centre: the other hull grows by what the own hull needs beside it,
    // or a long hull passing the sector's edge would still sweep into it.
    const VesselGeometry::BoxCorners ownHull = _participant->agent->GetHullBox();
    const float ownWidth = HorizontalGeometry::HorizontalDistance(ownHull[0], ownHull[1]);
    // Example: first two corners 6 m apart and a 30 m hull widen the other hull by 3 + 3 = 6 m.
    const float margin = 0.5f * ownWidth + 0.1f * _participant->agent->GetLength();
    EncounterGeometry::BearingSector(_vessel->GetPosition(), _vessel->GetForward(), _vessel->GetSide(),
                                     EncounterGeometry::Inflated(box, margin), centre, low, high);
}

void ColregBehavior::OtherHullSector(float& low, float& high) const {
    SectorOf(_otherAgent->GetHullBox(), _otherAgent->GetPosition(), low, high);
}

void ColregBehavior::AddGiveWayPieces(float portValue, float portRise) {
    if (_participant == nullptr) {
        return;
    }
    float low = 0.0f;
    float high = 0.0f;
    OtherHullSector(low, high);
    low -= kSectorMargin;
    high += kSectorMargin;
    const float maxSpeed = _vessel->GetMaxSpeed();
    // When widening pushes the sector past astern, the water outside it is one band, running from
    // high round to low plus a full turn, and portValue plays no part. For example, low -3.5 and
    // high -2.5 give a band from -2.5 to about 2.78.
    if (low < -kPi) {
        AddPiece(high, low + kTwoPi, 0.5f, maxSpeed, 1.0f, 0.0f, 0.0f);
    } else if (high > kPi) {
        AddPiece(high - kTwoPi, low, 0.5f, maxSpeed, 1.0f, 0.0f, 0.0f);
    } else {
        // Unwrapped, the two sides get separate bands, so the side beyond high takes portValue.
        AddPiece(-kPi, low, 0.0f, maxSpeed, 1.0f, 0.0f, 0.0f);
        AddPiece(high, kPi, 0.0f, maxSpeed, portValue, 0.0f, 0.0f);
    }
    // The true sector scores 0.1; the 0.25 rad strips between the true and widened edges get their
    // own pieces, the high one with portRise.
    AddPiece(low + kSectorMargin, high - kSectorMargin, 0.5f, maxSpeed, 0.1f, 0.0f, 0.0f);
    AddPiece(high - kSectorMargin, high, 0.5f, maxSpeed, 0.1f, portRise, 0.0f);
    AddPiece(low, low + kSectorMargin, 0.5f, maxSpeed, 1.0f, -0.9f, 0.0f);
    AddPiece(-kPi, kPi, 0.0f, 0.5f, 0.2f, 0.0f, 0.0f);
}

// Returns Inside when the steered waypoint is a narrow channel waypoint, and Entering when a later
// one comes before kEnteringLengths hull lengths along the target points. Otherwise it returns
// None, as it also does without a known bearing class or a queue.
ColregBehavior::NarrowChannel ColregBehavior::NarrowChannelAhead() const {
    if (_participant == nullptr || _participant->relativeBearing == RelativeBearingClass::Unknown) {
        return NarrowChannel::None;
    }
    const EncounterVessel& own = *_participant->agent;
    const WaypointQueue* queue = own.GetWaypointQueue();
    if (queue == nullptr) {
        return NarrowChannel::None;
    }
    const float length = own.GetLength();
    OrloMathLib::Vec3 from = own.GetPosition();
    float sailed = 0.0f;
    for (std::size_t i = queue->SteeredIndex(); i < queue->GetWaypointCount(); ++i) {
        const Waypoint waypoint = queue->GetWaypoint(i);
        // A channel waypoint's gate is the water's cross-section.
        const float width =
            HorizontalGeometry::HorizontalDistance(waypoint.gate.endOne, waypoint.gate.endTwo);
        if (waypoint.channelFlag && width < kNarrowChannelLengths * length) {
            // sailed is still 0 at the steered waypoint, which makes that case Inside.
            return sailed <= 0.0f ? NarrowChannel::Inside : NarrowChannel::Entering;
        }
        sailed += HorizontalGeometry::HorizontalDistance(from, waypoint.targetPoint);
        from = waypoint.targetPoint;
        // A waypoint is checked before its own leg counts, so the first one whose target lies past
        // the limit is still examined, but none after it.
        if (sailed > kEnteringLengths * length) {
            break;
        }
    }
    return NarrowChannel::None;
}

// Adds nothing and returns false outside a narrow channel.
bool ColregBehavior::AddChannelGiveWayPieces() {
    const NarrowChannel where = NarrowChannelAhead();
    if (where == NarrowChannel::None) {
        return false;
    }
    const float maxSpeed = _vessel->GetMaxSpeed();
    const Encounter* encounter = _participant->encounter;
    // With no collision predicted any more, one even band covers every heading and speed.
    if (encounter == nullptr || !encounter->collisionStillPredicted) {
        AddPiece(-kPi, kPi, 0.0f, maxSpeed, 1.0f, 0.0f, 0.0f);
        return true;
    }
    // Inside, as slow as still steers; about to enter, stopped outside the mouth.
    const float slowest = where == NarrowChannel::Inside
                              ? std::max(kSteerageShare * _vessel->GetPreferredSpeed(), kLeastSteerageSpeed)
                              : kLeastSteerageSpeed;
    // Inside, steerage is the larger of kSteerageShare times the preferred speed and
    // kLeastSteerageSpeed; either way it is never above the maximum speed.
    const float steerage = std::min(slowest, maxSpeed);
    // Any heading along the lane, unless the other vessel comes down the own lane: then the way out is
    // to port of it, towards the other lane.
    float low = -kPi;
    float high = kPi;
    // Headings outside the lane-change band get only kOutOfLaneShare.
    if (where == NarrowChannel::Inside && LaneToPort(low, high)) {
        AddPiece(-kPi, low, 0.0f, steerage, kOutOfLaneShare, 0.0f, 0.0f);
        AddPiece(-kPi, low, steerage, maxSpeed, kOutOfLaneShare, 0.0f, -kOutOfLaneShare);
        AddPiece(high, kPi, 0.0f, steerage, kOutOfLaneShare, 0.0f, 0.0f);
        AddPiece(high, kPi, steerage, maxSpeed, kOutOfLaneShare, 0.0f, -kOutOfLaneShare);
    }
    AddPiece(low, high, 0.0f, steerage, 1.0f, 0.0f, 0.0f);
    AddPiece(low, high, steerage, maxSpeed, 1.0f, 0.0f, -1.0f);
    return true;
}

// Returns true, with a non-empty band [low, high], only when steering for a channel waypoint and
// meeting, on a near-opposite course, a vessel that is not clear to port of the own lane.
bool ColregBehavior::LaneToPort(float& low, float& high) const {
    const WaypointQueue* queue = _participant->agent->GetWaypointQueue();
    Waypoint steered;
    if (queue == nullptr || !queue->GetCurrentWaypoint(steered) || !steered.channelFlag) {
        return false;
    }
    // A channel waypoint's gate is the channel's cross-section: along it lies the way across, square
    // to it the way along the channel, both turned to the own heading's side and starboard.
    const Vec3 forward = _vessel->GetForward();
    const Vec3 port = _vessel->GetSide();
    Vec3 starboard = HorizontalGeometry::Flat(steered.gate.endTwo - steered.gate.endOne).Normalized();
    // The gate may run either way, so it is flipped to never point to the own port side.
    if (starboard.Dot(port) > 0.0f) {
        starboard = starboard * -1.0f;
    }
    const Vec3 along{-starboard.z, 0.0f, starboard.x};
    const Vec3 ahead = along.Dot(forward) < 0.0f ? along * -1.0f : along;
    // Only a vessel met on an opposite course comes down the own lane.
    if (_otherAgent->GetForward().Dot(ahead) > -kMeetingCosine) {
        return false;
    }
    // The other vessel keeps its own lane when it lies to port of the own lane by both half beams.
    const VesselGeometry::BoxCorners ownHull = _participant->agent->GetHullBox();
    const VesselGeometry::BoxCorners otherHull = _otherAgent->GetHullBox();
    const float halfBeams = 0.5f * (HorizontalGeometry::HorizontalDistance(ownHull[0], ownHull[1]) +
                                    HorizontalGeometry::HorizontalDistance(otherHull[0], otherHull[1]));
    const float otherToStarboard =
        HorizontalGeometry::Flat(_otherAgent->GetPosition() - steered.targetPoint).Dot(starboard);
    // Example: corner spans of 10 m and 20 m give halfBeams 15; the other vessel 20 m to port
    // gives -20 < -15, so it keeps its lane.
    if (otherToStarboard < -halfBeams) {
        return false;
    }
    // Bearing of the way along the channel from the own heading, positive to port.
    const float way = std::atan2(ahead.Dot(port), ahead.Dot(forward));
    // Clamping can squeeze the band to nothing near astern; low < high then reports failure.
    low = std::clamp(way + kLaneChangeLeast, -kPi, kPi);
    high = std::clamp(way + kLaneChangeMost, -kPi, kPi);
    return low < high;
}
