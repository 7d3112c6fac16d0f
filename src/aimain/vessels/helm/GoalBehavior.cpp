#include "aimain/vessels/helm/GoalBehavior.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "OrloMathLib/HorizontalGeometry.h"
#include "aimain/vessels/VesselAgentConfigurationManager.h"
#include "aimain/vessels/helm/HelmVessel.h"
#include "aimain/vessels/helm/WaypointQueue.h"

using HorizontalGeometry::kHalfPi;
using HorizontalGeometry::kPi;
using HorizontalGeometry::kTwoPi;
using OrloMathLib::Vec3;

namespace {

/// Windows narrower than this are widened by kWindowWidening on each side.
constexpr float kNarrowWindow = 1.0f;
constexpr float kWindowWidening = 0.25f;
/// Beyond this distance to the gate the vessel aims at the waypoint's target point alone.
constexpr float kNearGateDistance = 50.0f;
/// The aim point lies this far ahead of the gate along the vessel's heading.
constexpr float kAimLead = 10.0f;
constexpr float kMinDesiredSpeed = 0.5f;
/// Aims further off the bow than this call for half speed when the path is narrower than two turns.
constexpr float kSharpTurn = 2.0f;
/// Share of the hardest deceleration planned for a stop, leaving the rest to make up for lags.
constexpr float kPlannedBraking = 0.9f;
/// An aim point this deep inside the turning circle on its side cannot be reached by turning.
constexpr float kInsideTurningCircle = 0.9f;
/// Aims further off the bow than this lie abeam or astern.
constexpr float kAbeam = 1.2f;
/// Aims further off the bow than this lie astern: the vessel has to come round to reach them.
constexpr float kAstern = 2.3f;

}  // namespace

GoalBehavior::GoalBehavior(HelmVessel* vessel) : Behavior(vessel) {
    ReadSettings(VesselKey::GoalBehaviorEnabled, VesselKey::GoalBehaviorPriority);
}

GoalBehavior::~GoalBehavior() = default;

void GoalBehavior::DebugDraw(CoreFramework::DebugRenderer* renderer, float extra) const {
    DrawPiecesAndLabel(renderer, 10.0f, 15.0f + extra, OrloMathLib::Vec4{0.5f, 0.5f, 1.0f, 1.0f});
}

std::optional<GoalWindow> GoalBehavior::ComputeWindow() const {
    const WaypointQueue* queue = _vessel->GetWaypointQueue();
    Waypoint waypoint;
    if (queue == nullptr || !queue->GetCurrentWaypoint(waypoint)) {
        return std::nullopt;
    }
    const Vec3 position = _vessel->GetPosition();
    const Vec3 forward = _vessel->GetForward();
    const Vec3 side = _vessel->GetSide();
    const Gate& gate = waypoint.gate;

    float a1 = HorizontalGeometry::RelativeBearing(position, forward, side, gate.endOne);
    float a2 = HorizontalGeometry::RelativeBearing(position, forward, side, gate.endTwo);
    const Vec3 closest = HorizontalGeometry::ClosestPointOnSegment(position, gate.endOne, gate.endTwo);
    const float gateDistance = (closest - position).HorizontalLength();

    // Keep the window through the gate contiguous: on the port side it may reach past +pi, on the
    // starboard side past -pi.
    const bool gateToPort = side.x * (closest.x - position.x) + side.z * (closest.z - position.z) >= 0.0f;
    for (float* angle : {&a1, &a2}) {
        if (gateToPort && *angle < -kHalfPi) {
            *angle += kTwoPi;
        } else if (!gateToPort && *angle > kHalfPi) {
            *angle -= kTwoPi;
        }
    }
    GoalWindow window;
    window.hi = std::max(a1, a2);
    window.lo = std::min(a1, a2);
    if (window.hi - window.lo < kNarrowWindow) {
        window.hi += kWindowWidening;
        window.lo -= kWindowWidening;
    }

    Vec3 aimPoint = waypoint.targetPoint;
    Vec3 crossing;
    float rayParameter = 0.0f;
    if (gateDistance <= kNearGateDistance &&
        HorizontalGeometry::RayCrossesSegment(position, forward, gate.endOne, gate.endTwo, crossing,
                                              rayParameter)) {
        aimPoint = (waypoint.targetPoint + crossing) * 0.5f;
    }
    aimPoint += forward * kAimLead;

    // The bearing is in (-pi, pi]; bring it into the window, which may reach past +-pi.
    float aimAngle = HorizontalGeometry::RelativeBearing(position, forward, side, aimPoint);
    const float middle = (window.lo + window.hi) * 0.5f;
    for (const float shifted : {aimAngle - kTwoPi, aimAngle + kTwoPi}) {
        if (std::fabs(shifted - middle) < std::fabs(aimAngle - middle)) {
            aimAngle = shifted;
        }
    }
    window.aimAngle = std::clamp(aimAngle, window.lo, window.hi);

    // An aim astern is turned to on the side with room for the turning circle: a long hull near a shore
    // that turns towards it runs aground before it comes round.
    const float radius = 0.5f * _vessel->GetTurnDiameter(std::max(_vessel->GetSpeed(), kMinDesiredSpeed));
    if (std::fabs(window.aimAngle) > kAstern) {
        const bool toPort = window.aimAngle > 0.0f;
        const float needed = 2.0f * radius;
        const float room = queue->GetRoomAbeam(toPort, needed);
        if (room < needed && queue->GetRoomAbeam(!toPort, needed) > room) {
            const float otherWay = toPort ? -kHalfPi : kHalfPi;
            window.lo = std::min(window.lo, otherWay);
            window.hi = std::max(window.hi, otherWay);
            window.aimAngle = otherWay;
        }
    }

    // The end of the way abeam or astern, inside the circle the vessel turns on, on the side it lies, is
    // only ever circled: the vessel holds its course until the turn can reach it. (Any other waypoint is
    // left behind once its gate is crossed, and an aim ahead is passed close by.)
    const bool lastWaypoint = queue->SteersForLastWaypoint();
    const Vec3 centre = position + side * (window.aimAngle >= 0.0f ? radius : -radius);
    if (lastWaypoint && std::fabs(window.aimAngle) > kAbeam &&
        (aimPoint - centre).HorizontalLength() < kInsideTurningCircle * radius) {
        window.lo = std::min(window.lo, 0.0f);
        window.hi = std::max(window.hi, 0.0f);
        window.aimAngle = 0.0f;
    }

    // Slow down to the speed at which the turn towards the aim can be made in the time left.
    const float aimDistance = (aimPoint - position).HorizontalLength();
    const float speed = _vessel->GetSpeed();
    const float turnRate = aimDistance > 0.0f ? std::fabs(window.aimAngle) * speed / aimDistance : 0.0f;
    float desired = std::min(_vessel->GetPreferredSpeed(), _vessel->GetSpeedForTurnRate(turnRate));
    desired = std::max(desired, kMinDesiredSpeed);
    if (std::fabs(window.aimAngle) > kSharpTurn &&
        _vessel->GetPathWidth() < 2.0f * _vessel->GetTurnDiameter(desired)) {
        desired *= 0.5f;
    }
    // Slow down in time to lie stopped at the end of the way.
    const float stopDistance = queue->GetStopDistance();
    if (stopDistance < FLT_MAX) {
        const float braking =
            std::sqrt(2.0f * kPlannedBraking * _vessel->GetMaxDeceleration() * stopDistance);
        desired = std::min(desired, std::max(braking, kMinDesiredSpeed));
    }
    window.desiredSpeed = desired;
    return window;
}

void GoalBehavior::ComputePieces() {
    const std::optional<GoalWindow> found = ComputeWindow();
    if (!found) {
        return;
    }
    const float lo = found->lo;
    const float hi = found->hi;
    const float aim = found->aimAngle;
    const float desired = found->desiredSpeed;
    const float maxSpeed = _vessel->GetMaxSpeed();

    AddPiece(lo, aim, 0.0f, desired, 0.4f, 0.3f, 0.1f);
    AddPiece(aim, hi, 0.0f, desired, 0.7f, -0.3f, 0.1f);
    AddPiece(lo, aim, desired, maxSpeed, 0.2f, 0.3f, -0.1f);
    AddPiece(aim, hi, desired, maxSpeed, 0.5f, -0.3f, -0.1f);

    // The rest of the circle, falling from 0.3 beside the gate to 0 opposite it.
    if (lo < -kPi) {
        const float middle = (lo + hi + kTwoPi) * 0.5f;
        AddPiece(hi, middle, 0.0f, maxSpeed, 0.3f, -0.3f, 0.0f);
        AddPiece(middle, lo + kTwoPi, 0.0f, maxSpeed, 0.0f, 0.3f, 0.0f);
    } else if (hi > kPi) {
        const float middle = (lo + hi - kTwoPi) * 0.5f;
        AddPiece(hi - kTwoPi, middle, 0.0f, maxSpeed, 0.3f, -0.3f, 0.0f);
        AddPiece(middle, lo, 0.0f, maxSpeed, 0.0f, 0.3f, 0.0f);
    } else {
        AddPiece(-kPi, lo, 0.0f, maxSpeed, 0.0f, 0.3f, 0.0f);
        AddPiece(hi, kPi, 0.0f, maxSpeed, 0.3f, -0.3f, 0.0f);
    }
}
