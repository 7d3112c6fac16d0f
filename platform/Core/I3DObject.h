#pragma once
// The scene-object interface the AI reads and moves: position, rotation, transforms, velocity.

#include "OrloMathLib/OrloMathLib.h"

namespace Core {

/// A placed object of the scene. Metres, y up, water at y = 0; yaw φ faces (−sin φ, 0, cos φ).
class I3DObject {
public:
    virtual ~I3DObject() = default;

    /// Position in single precision.
    virtual OrloMathLib::Vec3 GetRawPos() const = 0;
    /// Position in double precision.
    virtual OrloMathLib::Vec3d GetRealPos() const = 0;
    virtual void SetPos(const OrloMathLib::Vec3d& position) = 0;
    /// Moves by an offset in world axes.
    virtual void Move(const OrloMathLib::Vec3& offset) = 0;

    /// Object-to-world transform (row vectors, translation in row 3).
    virtual OrloMathLib::Matrix World() const = 0;
    /// Object-to-parent transform; scene objects here have no parent, so it equals World().
    virtual OrloMathLib::Matrix Local() const = 0;

    /// (yaw, pitch, roll) in radians; a positive yaw turns to port, a positive pitch lifts the bow.
    virtual OrloMathLib::Vec3 GetRotYPR() const = 0;
    /// Takes the orientation of a rotation matrix (row vectors), e.g. Matrix::RotationAxis.
    virtual void SetRot(const OrloMathLib::Matrix& rotation) = 0;
    /// Sets the angles about the x (pitch), y (yaw) and z (roll) axes, signs as in GetRotYPR.
    virtual void SetRotXYZ(const OrloMathLib::Vec3& pitchYawRoll) = 0;
    /// Adds (yaw, pitch, roll) to the current angles.
    virtual void RotateYPR(const OrloMathLib::Vec3& yawPitchRoll) = 0;
    /// Faces the point (roll 0).
    virtual void LookAt(const OrloMathLib::Vec3& target) = 0;

    virtual OrloMathLib::Vec3 LocalPosToWorld(const OrloMathLib::Vec3& local) const = 0;
    virtual OrloMathLib::Vec3 WorldPosToLocal(const OrloMathLib::Vec3& world) const = 0;

    /// Switches per-frame velocity tracking; rate (1/s) smooths the measured velocity.
    virtual void EnableTrackingVelocity(bool enable, float rate) = 0;
    virtual bool IsTrackingVelocity() const = 0;
    /// Velocity measured from the frame-to-frame motion (m/s); zero while not tracking.
    virtual OrloMathLib::Vec3 TrackedVelocity() const = 0;
};

}  // namespace Core
