#pragma once
// The vessel physics model whose turn rate rises linearly to a peak speed and falls to the maximum speed.

#include "aimain/vessels/PhysicsModel.h"

/// Speed and acceleration limits plus a two-segment turn-rate curve over speed.
class PeakInterpolationPhysicsModel : public PhysicsModel {
public:
    PeakInterpolationPhysicsModel();

    float GetTurnRate(float speed) const override;
    float GetMaxTurnRate() const override;
    float GetTurnDiameter(float speed) const override;
    float GetMaxSpeedTurnRadius() const override;
    float GetSpeedForTurnRate(float turnRate) const override;

    float GetMaxSpeed() const override { return maxSpeed; }
    float GetPreferredSpeed() const override { return preferredSpeed; }
    float GetMaxAcceleration() const override { return maxAcceleration; }
    float GetMaxDeceleration() const override { return maxDeceleration; }

    /// Replaces every value greater than -0.001 (so -1 keeps the field), then recomputes the
    /// stopping distance and the two slopes.
    void SetParameters(float newMaxSpeed, float newPreferredSpeed, float newMaxAcceleration,
                       float newMaxDeceleration, float newPeakSpeed, float newTurnRateAtRest,
                       float newTurnRateAtPeak, float newTurnRateAtMaxSpeed);
    /// The speed and acceleration limits alone, with the same keep rule.
    void SetParameters(float newMaxSpeed, float newPreferredSpeed, float newMaxAcceleration,
                       float newMaxDeceleration);

    // Read by the helm and the stored state (the preferred speed is bound to "PreferredSpeed").
    float maxSpeed = 15.0f;
    float preferredSpeed = 12.0f;
    float maxAcceleration = 0.25f;
    float maxDeceleration = 0.2f;
    float stopDistance = 0.0f;
    float peakSpeed = 1.0f;
    float turnRateAtRest = 0.0f;
    float turnRateAtPeak = 0.4f;
    float turnRateAtMaxSpeed = 0.3f;
    float riseSlope = 0.0f;
    float fallSlope = 0.0f;

private:
    void RecomputeDerived();
};
