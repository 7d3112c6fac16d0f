/*
 * Models a vessel's limits with a turn rate that follows two straight segments over speed: from
 * the rest rate at speed 0 up to the peak rate at peakSpeed, then on to the rate at maxSpeed.
 * SetParameters overwrites the chosen fields and RecomputeDerived then refreshes the stopping
 * distance and both slopes, which GetTurnRate reads, so the slopes match the fields set through
 * it. GetTurnDiameter reads the curve forward, and GetSpeedForTurnRate reads it backward, from a
 * rate to a speed.
 */
#include "aimain/vessels/PeakInterpolationPhysicsModel.h"

#include <algorithm>
#include <cmath>

namespace {

/// A negative parameter (by convention -1) keeps the current value.
void ReplaceUnlessKept(float& field, float value) {
    // -1 fails this test and keeps the field, while 0 passes and is stored.
    if (value > -0.001f) {
        field = value;
    }
}

}  // namespace

PeakInterpolationPhysicsModel::PeakInterpolationPhysicsModel() {
    // Fills the derived fields from the defaults: riseSlope 0.4, fallSlope (0.3 − 0.4) / 14 ≈
    // −0.0071, and stopDistance 15² / 0.4 = 562.5, the distance to stop from maxSpeed.
    RecomputeDerived();
}

float PeakInterpolationPhysicsModel::GetTurnRate(float speed) const {
    if (speed >= maxSpeed) {
        return turnRateAtMaxSpeed;
    }
    if (speed <= 0.0001f) {
        return turnRateAtRest;
    }
    // With the defaults, speed 8 gives (8 − 1) × −0.0071 + 0.4 ≈ 0.35.
    if (speed > peakSpeed) {
        return (speed - peakSpeed) * fallSlope + turnRateAtPeak;
    }
    // With the defaults, speed 0.5 gives 0.5 × 0.4 + 0 = 0.2.
    return speed * riseSlope + turnRateAtRest;
}

float PeakInterpolationPhysicsModel::GetMaxTurnRate() const {
    return turnRateAtMaxSpeed;
}

float PeakInterpolationPhysicsModel::GetTurnDiameter(float speed) const {
    const float limited = std::min(speed, maxSpeed);
    const float turnRate = GetTurnRate(limited);
    // A turn rate near zero would divide by almost nothing, so the fixed figure 100 is returned
    // instead.
    if (turnRate < 1e-6f) {
        return 100.0f;
    }
    // With the defaults, speed 15 gives 2 × 15 / 0.3 = 100 and speed 8 gives 16 / 0.35 ≈ 45.7.
    return 2.0f * limited / turnRate;
}

float PeakInterpolationPhysicsModel::GetMaxSpeedTurnRadius() const {
    // With the defaults this is 15 / 0.3 = 50, half the turn diameter at maxSpeed.
    return maxSpeed / turnRateAtMaxSpeed;
}

float PeakInterpolationPhysicsModel::GetSpeedForTurnRate(float turnRate) const {
    // The sign is dropped, so left and right turns give the same speed.
    const float wanted = std::fabs(turnRate);
    const float atRest = turnRateAtRest;
    const float atPeak = turnRateAtPeak;
    const float atMax = turnRateAtMaxSpeed;
    // With the defaults, a wanted rate of 0.5 is above 0, 0.4 and 0.3, and the rest rate is 0, so
    // the result is peakSpeed 1.
    if (wanted > atRest && wanted > atPeak && wanted > atMax) {
        // Beyond the whole curve: only a vessel that cannot turn at rest has the peak to offer.
        return std::fabs(atRest) < 1e-6f ? peakSpeed : 0.0f;
    }
    if (wanted > atPeak && wanted > atMax) {
        // Only the rising segment (between rest and peak) reaches this rate.
        const float lo = std::min(atRest, atPeak);
        const float hi = std::max(atRest, atPeak);
        if (wanted <= lo) {
            return peakSpeed;
        }
        return peakSpeed + (wanted - lo) * peakSpeed / (lo - hi);
    }
    // Otherwise the falling segment is inverted. With the defaults and a wanted rate of 0.35: lo
    // is 0.3 and hi is 0.4, so the result is 15 + 0.05 × 14 / −0.1 = 8, which matches
    // GetTurnRate(8). A wanted rate of 0.2 is at most lo and gives 15.
    const float lo = std::min(atPeak, atMax);
    const float hi = std::max(atPeak, atMax);
    if (wanted <= lo) {
        return maxSpeed;
    }
    return maxSpeed + (wanted - lo) * (maxSpeed - peakSpeed) / (lo - hi);
}

void PeakInterpolationPhysicsModel::SetParameters(float newMaxSpeed, float newPreferredSpeed,
                                                  float newMaxAcceleration, float newMaxDeceleration,
                                                  float newPeakSpeed, float newTurnRateAtRest,
                                                  float newTurnRateAtPeak, float newTurnRateAtMaxSpeed) {
    ReplaceUnlessKept(maxSpeed, newMaxSpeed);
    ReplaceUnlessKept(preferredSpeed, newPreferredSpeed);
    ReplaceUnlessKept(maxAcceleration, newMaxAcceleration);
    ReplaceUnlessKept(maxDeceleration, newMaxDeceleration);
    ReplaceUnlessKept(peakSpeed, newPeakSpeed);
    ReplaceUnlessKept(turnRateAtRest, newTurnRateAtRest);
    ReplaceUnlessKept(turnRateAtPeak, newTurnRateAtPeak);
    ReplaceUnlessKept(turnRateAtMaxSpeed, newTurnRateAtMaxSpeed);
    RecomputeDerived();
}

void PeakInterpolationPhysicsModel::SetParameters(float newMaxSpeed, float newPreferredSpeed,
                                                  float newMaxAcceleration, float newMaxDeceleration) {
    // Passes -1 for the peak speed and the three turn rates, so the curve keeps its shape.
    SetParameters(newMaxSpeed, newPreferredSpeed, newMaxAcceleration, newMaxDeceleration, -1.0f, -1.0f, -1.0f,
                  -1.0f);
}

void PeakInterpolationPhysicsModel::RecomputeDerived() {
    stopDistance = maxSpeed * maxSpeed / (2.0f * maxDeceleration);
    riseSlope = (turnRateAtPeak - turnRateAtRest) / peakSpeed;
    fallSlope = (turnRateAtMaxSpeed - turnRateAtPeak) / (maxSpeed - peakSpeed);
}
