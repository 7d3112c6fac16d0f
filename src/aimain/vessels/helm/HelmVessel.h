#pragma once
// The vessel as its helm and behaviours see it: pose, speed, physics limits, settings, path and orders.

#include <memory>

#include "OrloMathLib/OrloMathLib.h"

class Behavior;
class WaypointQueue;

/// What the helm reads from its vessel. The vessel agent provides it; tests drive the helm with their
/// own. Directions are horizontal unit vectors; the side vector points to port, where positive
/// relative bearings and yaw changes lie.
class HelmVessel {
public:
    virtual ~HelmVessel() = default;

    // Pose and motion, as the vessel control measured them this frame.
    virtual OrloMathLib::Vec3 GetPosition() const = 0;
    virtual OrloMathLib::Vec3 GetForward() const = 0;
    virtual OrloMathLib::Vec3 GetSide() const = 0;
    virtual float GetSpeed() const = 0;
    virtual float GetYaw() const = 0;
    virtual float GetTargetYaw() const = 0;

    // The vessel type's physics model.
    virtual float GetMaxSpeed() const = 0;
    virtual float GetPreferredSpeed() const = 0;
    virtual float GetSpeedForTurnRate(float turnRate) const = 0;
    virtual float GetTurnDiameter(float speed) const = 0;
    /// The hardest the vessel slows down (m/s²).
    virtual float GetMaxDeceleration() const = 0;

    // The agent configuration, read by key id (see VesselKey).
    virtual bool GetConfigurationBool(int key) const = 0;
    virtual float GetConfigurationFloat(int key) const = 0;

    // Level of detail: with the check on, level 0 means that only the goal behaviour runs.
    virtual bool GetDoLODCheck() const = 0;
    virtual int GetLODLevel() const = 0;

    /// The path follower's waypoint queue, or null when the vessel has no path follower.
    virtual const WaypointQueue* GetWaypointQueue() const = 0;
    /// Width of the water the path leaves the vessel.
    virtual float GetPathWidth() const = 0;

    /// The command handler's new speed-command behaviour, handed over once, or null when there is none
    /// to hand over. The handler marks it finished when its order ends; the helm then deletes it.
    virtual std::unique_ptr<Behavior> TakeNewSpeedCommandBehavior() = 0;
};
