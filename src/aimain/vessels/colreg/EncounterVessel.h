#pragma once
// The vessel as the collision-regulation layer sees it: hull and motion, class, path, orders and helm.

#include <memory>

#include "OrloMathLib/OrloMathLib.h"
#include "aimain/vessels/VesselGeometry.h"

class Behavior;
class HelmVessel;
class WaypointQueue;

namespace Core {
class I3DObject;
}

/// What rules, encounters and their behaviours read from a vessel. The vessel agent provides it;
/// tests use their own. Directions are horizontal unit vectors; the side vector points to port.
class EncounterVessel {
public:
    virtual ~EncounterVessel() = default;

    // Pose and motion, as the vessel control measured them this frame.
    virtual OrloMathLib::Vec3 GetPosition() const = 0;
    virtual OrloMathLib::Vec3 GetForward() const = 0;
    virtual OrloMathLib::Vec3 GetSide() const = 0;
    virtual float GetSpeed() const = 0;
    /// The hull rectangle around the position, oriented by the heading.
    virtual VesselGeometry::BoxCorners GetHullBox() const = 0;

    // The vessel type and its physics model.
    virtual float GetLength() const = 0;
    virtual int GetVesselClass() const = 0;
    virtual float GetMaxSpeed() const = 0;
    virtual float GetPreferredSpeed() const = 0;
    virtual float GetMaxDeceleration() const = 0;
    /// Turn rate (rad/s) the vessel manages at the given speed.
    virtual float GetTurnRate(float speed) const = 0;

    // The path follower: whether there is one, whether it idles, and its waypoint queue (null without).
    virtual bool HasPathFollower() const = 0;
    virtual bool IsPathFollowerIdle() const = 0;
    virtual const WaypointQueue* GetWaypointQueue() const = 0;

    // Orders: the vessel's own scene object and the object of its current command (null for none).
    virtual const Core::I3DObject* GetVesselObject() const = 0;
    virtual const Core::I3DObject* GetCommandObject() const = 0;
    /// True for the vessel of the configuration named "Player".
    virtual bool IsPlayer() const = 0;

    // The helm: whether the vessel has one, the helm's view of it, and handing it a behaviour (owned
    // by the helm from then on).
    virtual bool HasHelm() const = 0;
    virtual HelmVessel* GetHelmVessel() = 0;
    virtual void AddHelmBehavior(std::unique_ptr<Behavior> behavior) = 0;
    virtual bool GetConfigurationBool(int key) const = 0;
};
