#pragma once
// The vessel as its path follower sees it: pose, hull sizes, placing, and its deployer side.

#include "OrloMathLib/OrloMathLib.h"

class RADAgent;

/// What the vessel path follower reads from and does to its vessel. The vessel agent provides it
/// (from its control and type record); tests drive the follower with their own.
class PathVessel {
public:
    virtual ~PathVessel() = default;

    /// The control's position.
    virtual OrloMathLib::Vec3 GetPosition() const = 0;
    /// The control's unit heading (horizontal).
    virtual OrloMathLib::Vec3 GetHeading() const = 0;
    virtual float GetVesselWidth() const = 0;
    virtual float GetVesselHeight() const = 0;
    /// Positive metres below the water line.
    virtual float GetVesselDraught() const = 0;
    /// Hull length; 0 when not known (the follower then plans for a point).
    virtual float GetVesselLength() const { return 0.0f; }
    /// Radius of the circle the vessel turns on at its sailing speed; 0 when it turns on the spot.
    virtual float GetTurningRadius() const { return 0.0f; }
    /// Seconds the vessel takes to turn a full circle at its sailing speed; 0 when not known.
    virtual float GetFullTurnSeconds() const { return 0.0f; }
    /// How far short of its goal the vessel is to lie stopped (following another vessel, say); negative
    /// when it is not to stop short of it.
    virtual float GetStopShortOfGoal() const { return -1.0f; }

    /// Sets the control's position and places the agent's object there.
    virtual void PlaceAt(const OrloMathLib::Vec3& position) = 0;
    /// Turns the agent's object to the yaw (a rotation about the vertical axis by −yaw).
    virtual void SetObjectYaw(float yaw) = 0;
    /// Sets the control's speed to 0.
    virtual void StopVessel() = 0;
    /// The agent's deployer side, or null.
    virtual RADAgent* GetRADAgent() = 0;
};
