#pragma once
// Geometry of encounters: reach, collision prediction, hull clearance and bearing sectors.

#include "OrloMathLib/OrloMathLib.h"
#include "aimain/vessels/VesselGeometry.h"

class EncounterVessel;

namespace EncounterGeometry {

/// Farthest apart two vessels may be for an encounter to start on their braking distances alone
/// (twice that ends it).
inline constexpr float kMaxReach = 500.0f;
/// Farthest apart they may be once the time to turn away is added: at 24 m/s closing speed this leaves
/// the slowest hull about 40 s to turn.
inline constexpr float kMaxTurningReach = 1000.0f;

/// The pair's reach covers at least the distance it closes in this many seconds: with quick-turning
/// hulls the time to turn away alone leaves the encounter to start with the hulls metres apart.
inline constexpr float kLeastWarningTime = 20.0f;

/// Outcome of sweeping one hull along the pair's relative velocity against the other.
struct CollisionPrediction {
    bool hit = false;
    float timeToCollision = 0.0f;  ///< seconds
    /// Where the swept vessel's hull will be when they meet.
    VesselGeometry::BoxCorners collisionArea{};
};

/// The vessel's actual velocity: heading times speed.
OrloMathLib::Vec3 VelocityOf(const EncounterVessel& vessel);
/// Distance the vessel needs to stop from its current speed.
float BrakingDistanceOf(const EncounterVessel& vessel);
/// Half the length plus the braking distance from the current speed.
float ReachOf(const EncounterVessel& vessel);
/// Seconds the vessel needs to turn through 30 degrees at its speed (at most a minute); 0 while it
/// hardly moves.
float TurnAwayTime(const EncounterVessel& vessel);
/// Both half lengths plus the longer braking distance (at most kMaxReach), plus the distance the pair
/// closes while the slower-turning vessel turns away, or in kLeastWarningTime if longer (at most
/// kMaxTurningReach in all), times factor.
float PairReach(const EncounterVessel& a, const EncounterVessel& b, float factor);
/// An upper bound of the vessel's share of any pair reach (factor 1), given the longest turn-away time
/// of all vessels: two vessels farther apart than their two shares are never in range.
float ReachShare(const EncounterVessel& vessel, float longestTurnAwayTime);
/// True when the horizontal distance is below PairReach.
bool InRange(const EncounterVessel& a, const EncounterVessel& b, float factor);

/// Sweeps a's hull along the relative velocity against b's hull, and b's against a's when that misses.
/// No hit when the relative velocity is (almost) zero.
CollisionPrediction PredictCollision(const EncounterVessel& a, const EncounterVessel& b);

/// True when no corner of a lies strictly inside b.
bool IsClearOf(const VesselGeometry::BoxCorners& a, const VesselGeometry::BoxCorners& b);
/// True when every corner lies strictly on the far side of the line through point square to direction
/// (direction · (corner − point) > 0).
bool WhollyBeyond(const VesselGeometry::BoxCorners& box, const OrloMathLib::Vec3& point,
                  const OrloMathLib::Vec3& direction);
/// Smallest horizontal distance between two rectangles; 0 when they overlap.
float RectangleDistance(const VesselGeometry::BoxCorners& a, const VesselGeometry::BoxCorners& b);
/// The rectangle grown by margin on every side.
VesselGeometry::BoxCorners Inflated(const VesselGeometry::BoxCorners& box, float margin);
/// Centre of a rectangle.
OrloMathLib::Vec3 CentreOf(const VesselGeometry::BoxCorners& box);

/// Range [low, high] of the relative bearings of the corners seen from the vessel, each corner's
/// bearing taken within pi of the bearing of centre (so the range may leave [-pi, pi]).
void BearingSector(const OrloMathLib::Vec3& position, const OrloMathLib::Vec3& forward,
                   const OrloMathLib::Vec3& side, const VesselGeometry::BoxCorners& corners,
                   const OrloMathLib::Vec3& centre, float& low, float& high);

}  // namespace EncounterGeometry
