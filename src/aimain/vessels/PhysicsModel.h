#pragma once
// Interface of a vessel's motion limits: turn rates by speed, turning figures, speed limits.

/// What a vessel can do: how fast it turns at a speed and how fast it may go and accelerate.
class PhysicsModel {
public:
    virtual ~PhysicsModel() = default;

    /// Turn rate (rad/s) the vessel can make at the given speed.
    virtual float GetTurnRate(float speed) const = 0;
    /// Turn rate at the maximum speed.
    virtual float GetMaxTurnRate() const = 0;
    /// Turning figure at the given speed (twice the speed over the turn rate; 100 when it cannot turn).
    virtual float GetTurnDiameter(float speed) const = 0;
    /// Turning radius at the maximum speed.
    virtual float GetMaxSpeedTurnRadius() const = 0;
    /// The highest speed at which the given turn rate can still be made.
    virtual float GetSpeedForTurnRate(float turnRate) const = 0;

    // Speed and acceleration limits that the control and the helm read.
    virtual float GetMaxSpeed() const = 0;
    virtual float GetPreferredSpeed() const = 0;
    virtual float GetMaxAcceleration() const = 0;
    virtual float GetMaxDeceleration() const = 0;

    /// Distance needed to stop from the given speed at the maximum deceleration.
    float GetStopDistance(float speed) const { return speed * (speed / GetMaxDeceleration()) * 0.5f; }
};
