/*
 * Horizontal geometry for judging two vessels against each other: velocities, braking and turning
 * reach, a swept-box collision forecast, and tests and distances on four-corner hull rectangles in
 * the x-z plane. Reach combines a braking part capped at kMaxReach with a
 * closing-speed-times-warning-time part, and the total is capped at kMaxTurningReach.
 * PredictCollision yields the time and rectangle of a predicted hit, and BearingSector gives
 * sectors that may run past ±π.
 */
#include "aimain/vessels/colreg/EncounterGeometry.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "OrloMathLib/HorizontalGeometry.h"
#include "aimain/vessels/colreg/EncounterVessel.h"

using OrloMathLib::Vec2;
using OrloMathLib::Vec3;
using VesselGeometry::BoxCorners;

namespace EncounterGeometry {

namespace {

/// Relative velocities shorter than this predict nothing.
constexpr float kStillRelativeSpeed = 1e-6f;
constexpr float kThirtyDegrees = 0.5235988f;
constexpr float kLongestTurnAwayTime = 60.0f;
/// Slower than this a vessel is not counted on to turn away.
constexpr float kSteerageSpeed = 0.5f;

/// Earliest time at which a corner of the moving box, moving by velocity per second, meets an edge of
/// the fixed box; false when none does.
bool SweepCorners(const BoxCorners& moving, const Vec3& velocity, const BoxCorners& fixed, float& earliest) {
    // Each corner is cast as a ray along velocity against every edge of the fixed box; the
    // smallest t over all corner-edge pairs wins.
    bool found = false;
    for (const Vec3& corner : moving) {
        for (std::size_t i = 0; i < fixed.size(); ++i) {
            Vec3 crossing;
            float t = 0.0f;
            if (HorizontalGeometry::RayCrossesSegment(corner, velocity, fixed[i],
                                                      fixed[(i + 1) % fixed.size()], crossing, t) &&
                (!found || t < earliest)) {
                earliest = t;
                found = true;
            }
        }
    }
    return found;
}

float SignedArea(const Vec2& a, const Vec2& b, const Vec2& point) {
    return (b - a).Cross(point - a);
}

/// Strictly inside a convex quadrilateral of either winding.
bool StrictlyInside(const Vec3& point, const BoxCorners& box) {
    // A point on an edge or corner gives a zero area on that edge and so counts as outside,
    // whichever winding the box has.
    bool positive = true;
    bool negative = true;
    for (std::size_t i = 0; i < box.size(); ++i) {
        const float area = SignedArea(box[i].XZ(), box[(i + 1) % box.size()].XZ(), point.XZ());
        positive = positive && area > 0.0f;
        negative = negative && area < 0.0f;
    }
    return positive || negative;
}

float PointSegmentDistance(const Vec3& point, const Vec3& a, const Vec3& b) {
    const Vec3 closest = HorizontalGeometry::Flat(HorizontalGeometry::ClosestPointOnSegment(point, a, b));
    return HorizontalGeometry::HorizontalDistance(point, closest);
}

}  // namespace

// The forward vector's y is dropped without renormalising before the scaling by speed.
Vec3 VelocityOf(const EncounterVessel& vessel) {
    const Vec3 forward = vessel.GetForward();
    return Vec3(forward.x, 0.0f, forward.z) * vessel.GetSpeed();
}

float BrakingDistanceOf(const EncounterVessel& vessel) {
    const float deceleration = vessel.GetMaxDeceleration();
    const float speed = vessel.GetSpeed();
    // Half the speed squared over the deceleration: speed 10 and deceleration 2 give 25; a vessel
    // that cannot decelerate gets kMaxReach.
    return deceleration > 0.0f ? 0.5f * speed * speed / deceleration : kMaxReach;
}

float ReachOf(const EncounterVessel& vessel) {
    return 0.5f * vessel.GetLength() + BrakingDistanceOf(vessel);
}

float TurnAwayTime(const EncounterVessel& vessel) {
    const float speed = vessel.GetSpeed();
    // Too slow to steer, so no turn-away time is counted.
    if (speed < kSteerageSpeed) {
        return 0.0f;
    }
    const float turnRate = vessel.GetTurnRate(speed);
    // Time to turn 30 degrees, capped at 60 s: a rate of 0.01 rad/s gives 52.4 s and 0.005 gives
    // 60 s; a zero rate takes the cap and never divides.
    return turnRate * kLongestTurnAwayTime > kThirtyDegrees ? kThirtyDegrees / turnRate
                                                            : kLongestTurnAwayTime;
}

float PairReach(const EncounterVessel& a, const EncounterVessel& b, float factor) {
    // Measured between the hulls: two long ships meet when their centres are both half lengths apart.
    const float braking = std::min(
        0.5f * (a.GetLength() + b.GetLength()) + std::max(BrakingDistanceOf(a), BrakingDistanceOf(b)),
        kMaxReach);
    const float closing = (VelocityOf(a) - VelocityOf(b)).HorizontalLength();
    // The slower-turning vessel sets the time, and it is never less than kLeastWarningTime.
    const float turning = closing * std::max({TurnAwayTime(a), TurnAwayTime(b), kLeastWarningTime});
    // The factor scales after the cap, so a factor above 1 can give more than kMaxTurningReach.
    return std::min(braking + turning, kMaxTurningReach) * factor;
}

float ReachShare(const EncounterVessel& vessel, float longestTurnAwayTime) {
    return std::min(std::min(ReachOf(vessel), kMaxReach) +
                        vessel.GetSpeed() * std::max(longestTurnAwayTime, kLeastWarningTime),
                    kMaxTurningReach);
}

bool InRange(const EncounterVessel& a, const EncounterVessel& b, float factor) {
    return HorizontalGeometry::HorizontalDistance(a.GetPosition(), b.GetPosition()) < PairReach(a, b, factor);
}

CollisionPrediction PredictCollision(const EncounterVessel& a, const EncounterVessel& b) {
    CollisionPrediction prediction;
    const Vec3 velocityA = VelocityOf(a);
    const Vec3 velocityB = VelocityOf(b);
    const Vec3 relative = velocityA - velocityB;
    // Equal velocities, such as both stopped or sailing alike, predict no hit.
    if (relative.HorizontalLength() < kStillRelativeSpeed) {
        return prediction;
    }
    const BoxCorners hullA = a.GetHullBox();
    const BoxCorners hullB = b.GetHullBox();
    float t = 0.0f;
    // B's corners are swept against A only when no corner of A meets B; the rectangle is the
    // moving hull shifted by its own velocity over t, not by the relative one.
    if (SweepCorners(hullA, relative, hullB, t)) {
        prediction.hit = true;
        prediction.timeToCollision = t;
        prediction.collisionArea = VesselGeometry::Shifted(hullA, velocityA * t);
    } else if (SweepCorners(hullB, -relative, hullA, t)) {
        prediction.hit = true;
        prediction.timeToCollision = t;
        prediction.collisionArea = VesselGeometry::Shifted(hullB, velocityB * t);
    }
    return prediction;
}

bool IsClearOf(const BoxCorners& a, const BoxCorners& b) {
    // Only a's corners are tested against b.
    return std::none_of(a.begin(), a.end(), [&b](const Vec3& corner) { return StrictlyInside(corner, b); });
}

bool WhollyBeyond(const BoxCorners& box, const Vec3& point, const Vec3& direction) {
    return std::all_of(box.begin(), box.end(), [&](const Vec3& corner) {
        // Only the sign counts, so direction need not be unit length; a corner on the line through
        // point is not beyond.
        return direction.x * (corner.x - point.x) + direction.z * (corner.z - point.z) > 0.0f;
    });
}

float RectangleDistance(const BoxCorners& a, const BoxCorners& b) {
    // Overlapping boxes are at distance 0; otherwise the result is the nearest corner-to-edge
    // distance taken both ways, with four corners each.
    if (VesselGeometry::BoxesOverlap(a, b)) {
        return 0.0f;
    }
    float nearest = FLT_MAX;
    for (std::size_t i = 0; i < 4; ++i) {
        for (std::size_t j = 0; j < 4; ++j) {
            nearest = std::min(nearest, PointSegmentDistance(a[i], b[j], b[(j + 1) % 4]));
            nearest = std::min(nearest, PointSegmentDistance(b[i], a[j], a[(j + 1) % 4]));
        }
    }
    return nearest;
}

BoxCorners Inflated(const BoxCorners& box, float margin) {
    const Vec3 centre = CentreOf(box);
    // Takes the edges from corner 0 to corners 1 and 3 as the two axes; each corner moves margin
    // outward along both, so a 10 by 4 box with margin 1 becomes 12 by 6.
    const Vec3 alongOne = (box[1] - box[0]).Normalized();
    const Vec3 alongTwo = (box[3] - box[0]).Normalized();
    BoxCorners grown = box;
    for (Vec3& corner : grown) {
        const Vec3 out = corner - centre;
        corner = corner + alongOne * (out.Dot(alongOne) < 0.0f ? -margin : margin) +
                 alongTwo * (out.Dot(alongTwo) < 0.0f ? -margin : margin);
    }
    return grown;
}

Vec3 CentreOf(const BoxCorners& box) {
    return (box[0] + box[1] + box[2] + box[3]) * 0.25f;
}

void BearingSector(const Vec3& position, const Vec3& forward, const Vec3& side, const BoxCorners& corners,
                   const Vec3& centre, float& low, float& high) {
    // Each corner's bearing is brought within π of the centre's bearing so the sector stays in one
    // piece: centre 3.0 and a corner at -3.0 give 3.28, so high may exceed π.
    const float middle = HorizontalGeometry::RelativeBearing(position, forward, side, centre);
    low = FLT_MAX;
    high = -FLT_MAX;
    for (const Vec3& corner : corners) {
        float bearing = HorizontalGeometry::RelativeBearing(position, forward, side, corner);
        if (bearing - middle > HorizontalGeometry::kPi) {
            bearing -= HorizontalGeometry::kTwoPi;
        } else if (bearing - middle < -HorizontalGeometry::kPi) {
            bearing += HorizontalGeometry::kTwoPi;
        }
        low = std::min(low, bearing);
        high = std::max(high, bearing);
    }
}

}  // namespace EncounterGeometry
