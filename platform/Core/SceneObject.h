#pragma once
// The engine's concrete scene object: a named entity with a pose.

#include "Core/EntityBase.h"
#include "Core/I3DObject.h"
#include "Core/ScenarioSupport.h"

namespace Core {

/// A scene object with a double-precision position and yaw/pitch/roll angles.
class SceneObject : public EntityBase, public I3DObject, public ScenarioSupport {
public:
    SceneObject() = default;
    explicit SceneObject(const std::string& name, const OrloMathLib::Vec3d& position = {}, float yaw = 0.0f);
    ~SceneObject() override = default;

    OrloMathLib::Vec3 GetRawPos() const override { return _position.ToVec3(); }
    OrloMathLib::Vec3d GetRealPos() const override { return _position; }
    void SetPos(const OrloMathLib::Vec3d& position) override;
    void Move(const OrloMathLib::Vec3& offset) override;

    OrloMathLib::Matrix World() const override;
    OrloMathLib::Matrix Local() const override { return World(); }
    /// The rotation part of World().
    OrloMathLib::Matrix Rotation() const;

    OrloMathLib::Vec3 GetRotYPR() const override { return _yawPitchRoll; }
    void SetRot(const OrloMathLib::Matrix& rotation) override;
    void SetRotXYZ(const OrloMathLib::Vec3& pitchYawRoll) override;
    void RotateYPR(const OrloMathLib::Vec3& yawPitchRoll) override;
    void LookAt(const OrloMathLib::Vec3& target) override;

    OrloMathLib::Vec3 LocalPosToWorld(const OrloMathLib::Vec3& local) const override;
    OrloMathLib::Vec3 WorldPosToLocal(const OrloMathLib::Vec3& world) const override;

    void EnableTrackingVelocity(bool enable, float rate) override;
    bool IsTrackingVelocity() const override { return _trackingVelocity; }
    OrloMathLib::Vec3 TrackedVelocity() const override { return _trackedVelocity; }
    /// Called by the engine once per frame after the triggers; measures the tracked velocity.
    virtual void AdvanceFrame(float dt);
    /// Called by the engine when another object goes away; drop every pointer to it.
    virtual void OnObjectRemoved(I3DObject* /*removed*/) {}

protected:
    /// Position or rotation changed (spatial indexes refresh here).
    virtual void OnPoseChanged() {}

private:
    void SetAngles(const OrloMathLib::Vec3& yawPitchRoll);

    OrloMathLib::Vec3d _position;
    OrloMathLib::Vec3 _yawPitchRoll;
    bool _trackingVelocity = false;
    float _trackingRate = 0.0f;
    OrloMathLib::Vec3d _trackedFrom;
    OrloMathLib::Vec3 _trackedVelocity;
};

}  // namespace Core
