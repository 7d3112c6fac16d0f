#pragma once
// A vessel for driving the helm in tests and benchmarks: every reading is a plain field.

#include <cmath>
#include <map>
#include <memory>
#include <vector>

#include "aimain/vessels/helm/Behavior.h"
#include "aimain/vessels/helm/HelmVessel.h"
#include "aimain/vessels/helm/WaypointQueue.h"

/// A waypoint queue held in a vector, front first.
class FakeWaypointQueue : public WaypointQueue {
public:
    std::size_t GetWaypointCount() const override { return waypoints.size(); }
    Waypoint GetWaypoint(std::size_t index) const override { return waypoints[index]; }
    bool GetSkipFirstFlag() const override { return skipFirst; }
    float GetStopDistance() const override { return stopDistance; }
    float GetRoomAbeam(bool toPort, float /*upTo*/) const override {
        return toPort ? roomToPort : roomToStarboard;
    }

    std::vector<Waypoint> waypoints;
    bool skipFirst = false;
    float stopDistance = 3.4028235e38f;
    float roomToPort = 3.4028235e38f;
    float roomToStarboard = 3.4028235e38f;
};

/// A helm vessel whose state, physics figures and settings are set by hand. The physics figures follow
/// a vessel with top speed maxSpeed that turns turnRate at any speed (faster turns need sharpTurnSpeed).
class FakeHelmVessel : public HelmVessel {
public:
    FakeHelmVessel() { SetYaw(0.0f); }

    /// Heading (cos yaw, 0, sin yaw); the side vector is the heading turned a quarter to port.
    void SetYaw(float newYaw) {
        yaw = newYaw;
        targetYaw = newYaw;
        forward = {std::cos(newYaw), 0.0f, std::sin(newYaw)};
        side = {-forward.z, 0.0f, forward.x};
    }

    OrloMathLib::Vec3 GetPosition() const override { return position; }
    OrloMathLib::Vec3 GetForward() const override { return forward; }
    OrloMathLib::Vec3 GetSide() const override { return side; }
    float GetSpeed() const override { return speed; }
    float GetYaw() const override { return yaw; }
    float GetTargetYaw() const override { return targetYaw; }
    float GetMaxSpeed() const override { return maxSpeed; }
    float GetPreferredSpeed() const override { return preferredSpeed; }
    float GetSpeedForTurnRate(float rate) const override {
        return std::fabs(rate) <= turnRate ? maxSpeed : sharpTurnSpeed;
    }
    float GetTurnDiameter(float atSpeed) const override { return 2.0f * atSpeed / turnRate; }
    float GetMaxDeceleration() const override { return deceleration; }
    bool GetConfigurationBool(int key) const override {
        const auto found = bools.find(key);
        return found == bools.end() ? true : found->second;
    }
    float GetConfigurationFloat(int key) const override {
        const auto found = floats.find(key);
        return found == floats.end() ? 1.0f : found->second;
    }
    bool GetDoLODCheck() const override { return doLODCheck; }
    int GetLODLevel() const override { return lodLevel; }
    const WaypointQueue* GetWaypointQueue() const override { return hasPathFollower ? &queue : nullptr; }
    float GetPathWidth() const override { return pathWidth; }
    std::unique_ptr<Behavior> TakeNewSpeedCommandBehavior() override {
        return std::move(pendingSpeedBehavior);
    }

    OrloMathLib::Vec3 position;
    OrloMathLib::Vec3 forward;
    OrloMathLib::Vec3 side;
    float speed = 10.0f;
    float yaw = 0.0f;
    float targetYaw = 0.0f;
    float maxSpeed = 15.0f;
    float preferredSpeed = 12.0f;
    float turnRate = 0.3f;
    float sharpTurnSpeed = 1.0f;  ///< the speed for any turn rate above turnRate
    float deceleration = 0.2f;
    float pathWidth = 3.4028235e38f;
    std::map<int, bool> bools;
    std::map<int, float> floats;
    bool doLODCheck = false;
    int lodLevel = 33;
    bool hasPathFollower = true;
    FakeWaypointQueue queue;
    std::unique_ptr<Behavior> pendingSpeedBehavior;
};
