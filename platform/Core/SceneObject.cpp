/*
 * Holds a scene object's double-precision position and its yaw/pitch/roll angles, builds the world
 * matrix from them, and maps points between local and world space. Every pose setter ends in
 * SetPos or SetAngles, which call OnPoseChanged so subclasses can react. An optional tracked
 * velocity is smoothed in each AdvanceFrame from the movement since the previous frame.
 */
#include "Core/SceneObject.h"

#include <algorithm>
#include <cmath>

namespace Core {

using OrloMathLib::Matrix;
using OrloMathLib::Vec3;
using OrloMathLib::Vec3d;

SceneObject::SceneObject(const std::string& name, const Vec3d& position, float yaw)
    : _position(position), _yawPitchRoll(yaw, 0.0f, 0.0f) {
    SetName(name);
}

void SceneObject::SetPos(const Vec3d& position) {
    _position = position;
    OnPoseChanged();
}

void SceneObject::Move(const Vec3& offset) {
    SetPos(_position + Vec3d(offset));
}

Matrix SceneObject::Rotation() const {
    // Roll first, then pitch, then yaw (row vectors apply left to right).
    return Matrix::RotationZ(_yawPitchRoll.z) * Matrix::RotationX(_yawPitchRoll.y) *
           Matrix::RotationY(_yawPitchRoll.x);
}

Matrix SceneObject::World() const {
    return Rotation() * Matrix::Translation(_position.ToVec3());
}

void SceneObject::SetAngles(const Vec3& yawPitchRoll) {
    _yawPitchRoll = yawPitchRoll;
    OnPoseChanged();
}

void SceneObject::SetRot(const Matrix& rotation) {
    const Vec3 side{rotation.m[0][0], rotation.m[0][1], rotation.m[0][2]};
    const Vec3 up{rotation.m[1][0], rotation.m[1][1], rotation.m[1][2]};
    const Vec3 forward{rotation.m[2][0], rotation.m[2][1], rotation.m[2][2]};
    // Reads angles back from the basis rows. Yaw comes from the forward row's x and z, and pitch
    // from its height, clamped so rounding never takes asin out of −1…1. Roll comes from the side
    // and up rows' heights.
    const float yaw = std::atan2(-forward.x, forward.z);
    const float pitch = std::asin(std::clamp(forward.y, -1.0f, 1.0f));
    const float roll = std::atan2(side.y, up.y);
    SetAngles({yaw, pitch, roll});
}

void SceneObject::SetRotXYZ(const Vec3& pitchYawRoll) {
    // Reorders the components into yaw-pitch-roll.
    SetAngles({pitchYawRoll.y, pitchYawRoll.x, pitchYawRoll.z});
}

void SceneObject::RotateYPR(const Vec3& yawPitchRoll) {
    SetAngles(_yawPitchRoll + yawPitchRoll);
}

void SceneObject::LookAt(const Vec3& target) {
    const Vec3 d = target - GetRawPos();
    // A target at the object's own position gives no direction, so the pose is kept; otherwise
    // roll is reset to zero.
    if (d.LengthSq() <= 0.0f) {
        return;
    }
    SetAngles({std::atan2(-d.x, d.z), std::atan2(d.y, d.HorizontalLength()), 0.0f});
}

Vec3 SceneObject::LocalPosToWorld(const Vec3& local) const {
    return World().TransformPoint(local);
}

Vec3 SceneObject::WorldPosToLocal(const Vec3& world) const {
    // The rotation is orthonormal: its inverse is its transpose.
    const Matrix r = Rotation();
    const Vec3 d = (Vec3d(world) - _position).ToVec3();
    return {d.x * r.m[0][0] + d.y * r.m[0][1] + d.z * r.m[0][2],
            d.x * r.m[1][0] + d.y * r.m[1][1] + d.z * r.m[1][2],
            d.x * r.m[2][0] + d.y * r.m[2][1] + d.z * r.m[2][2]};
}

void SceneObject::EnableTrackingVelocity(bool enable, float rate) {
    if (enable && !_trackingVelocity) {
        _trackedFrom = _position;
        // Starting anew measures from the current position, so motion from before tracking began
        // is not counted.
        _trackedVelocity = {};
    }
    _trackingVelocity = enable;
    _trackingRate = rate;
    if (!enable) {
        _trackedVelocity = {};
    }
}

void SceneObject::AdvanceFrame(float dt) {
    if (!_trackingVelocity || dt <= 0.0f) {
        return;
    }
    const Vec3 measured = (_position - _trackedFrom).ToVec3() / dt;
    // Exponential smoothing: rate 5 with dt 0.1 moves the estimate halfway to the measured
    // velocity, and a product of 1 or more replaces it outright.
    const float blend = std::clamp(_trackingRate * dt, 0.0f, 1.0f);
    _trackedVelocity += (measured - _trackedVelocity) * blend;
    _trackedFrom = _position;
}

}  // namespace Core
