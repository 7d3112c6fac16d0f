#pragma once
// A vessel for driving rules, encounters and their behaviours in tests: plain fields and a real helm.

#include <memory>

#include "FakeHelmVessel.h"
#include "aimain/vessels/VesselGeometry.h"
#include "aimain/vessels/colreg/EncounterVessel.h"
#include "aimain/vessels/helm/IvPSolver.h"

/// A fake helm vessel that is also an encounter vessel: hull from length and width around the
/// position, class and deceleration by hand, and its own helm that takes the encounter's behaviours.
class FakeEncounterVessel : public FakeHelmVessel, public EncounterVessel {
public:
    FakeEncounterVessel() : helm(std::make_unique<IvPSolver>(this)) {}

    /// Places the vessel at (x, 0, z) heading along yaw at the given speed.
    FakeEncounterVessel& At(float x, float z, float headingYaw, float atSpeed) {
        position = {x, 0.0f, z};
        SetYaw(headingYaw);
        speed = atSpeed;
        return *this;
    }
    /// Moves along the heading for dt seconds.
    void Sail(float dt) { position = position + forward * (speed * dt); }

    OrloMathLib::Vec3 GetPosition() const override { return position; }
    OrloMathLib::Vec3 GetForward() const override { return forward; }
    OrloMathLib::Vec3 GetSide() const override { return side; }
    float GetSpeed() const override { return speed; }
    VesselGeometry::BoxCorners GetHullBox() const override {
        return VesselGeometry::LayOutBox(position, forward, side, 0.5f * length, 0.5f * length, 0.5f * width);
    }
    float GetLength() const override { return length; }
    int GetVesselClass() const override { return vesselClass; }
    float GetMaxSpeed() const override { return maxSpeed; }
    float GetPreferredSpeed() const override { return preferredSpeed; }
    float GetMaxDeceleration() const override { return maxDeceleration; }
    float GetTurnRate(float) const override { return turnRate; }
    bool HasPathFollower() const override { return hasPathFollower; }
    bool IsPathFollowerIdle() const override { return idle; }
    const WaypointQueue* GetWaypointQueue() const override { return FakeHelmVessel::GetWaypointQueue(); }
    const Core::I3DObject* GetVesselObject() const override {
        // Only compared, never used: the vessel's address stands for its scene object.
        return reinterpret_cast<const Core::I3DObject*>(this);
    }
    const Core::I3DObject* GetCommandObject() const override { return commandTarget; }
    bool IsPlayer() const override { return player; }
    bool HasHelm() const override { return helm != nullptr; }
    HelmVessel* GetHelmVessel() override { return this; }
    void AddHelmBehavior(std::unique_ptr<Behavior> behavior) override {
        helm->AddBehaviour(std::move(behavior));
    }
    bool GetConfigurationBool(int key) const override { return FakeHelmVessel::GetConfigurationBool(key); }

    float length = 30.0f;
    float width = 6.0f;
    int vesselClass = 1;
    float maxDeceleration = 0.2f;
    bool idle = false;
    bool player = false;
    const Core::I3DObject* commandTarget = nullptr;
    std::unique_ptr<IvPSolver> helm;
};
