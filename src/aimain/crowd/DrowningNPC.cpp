/*
 * Drives a drowning person each frame. Update finds the rescue point on the crowd mesh, then
 * stands or swims toward it depending on the squared horizontal distance. It then moves the
 * position, puts it on the water surface and sets the object's transform. The water height comes
 * from the height lookup linked through OnLinked, whose box is asked for again around the position
 * every frame; without one the height reads zero. PreUpdate and Update do nothing until the NPC is
 * initialized, and the ranges they use are set in Init.
 */
#include "aimain/crowd/DrowningNPC.h"

#include <algorithm>
#include <cmath>

#include "Core/EngineClock.h"
#include "Core/HeightField.h"
#include "Core/HeightLookupComponent.h"
#include "Core/NavMesh.h"
#include "aimain/crowd/AIMainCrowd.h"

using OrloMathLib::Vec3;

// This height lookup goes into the component list, which keeps it; the one actually sampled is
// whichever lookup gets linked in OnLinked.
DrowningNPC::DrowningNPC(Core::I3DObject* object) : NPC(object) {
    _heightLookup = new Core::HeightLookupComponent();
    AddComponent(_heightLookup);
}

void DrowningNPC::OnLinked(Core::Component* component) {
    // Links of other component types are ignored. A newly linked height lookup replaces the
    // previous one, asks at once for heights around the current position and takes the person's
    // radius as its field's resolution.
    auto* lookup = dynamic_cast<Core::HeightLookupComponent*>(component);
    if (lookup == nullptr) {
        return;
    }
    _linkedHeightLookup = lookup;
    RequestHeights();
    if (Core::HeightField* field = lookup->AtHeightField()) {
        field->setResolution(_maxRadius);
    }
}

void DrowningNPC::OnUnlinked(Core::Component* component) {
    // Only the lookup in use is dropped; after that the water height reads zero and the pitch
    // stays flat.
    if (component == _linkedHeightLookup) {
        _linkedHeightLookup = nullptr;
    }
}

void DrowningNPC::Init() {
    NPC::Init();
    _speed = _swimSpeed;
    const AIMainCrowd* crowd = GetCrowdMain();
    const Core::NavMesh* mesh = crowd != nullptr ? crowd->GetNavMesh() : nullptr;
    if (mesh != nullptr) {
        // The larger horizontal span of the mesh bounds; without a mesh it keeps its value, zero
        // at first.
        _meshSize = std::max(std::fabs(mesh->GetBMax().x - mesh->GetBMin().x),
                             std::fabs(mesh->GetBMax().z - mesh->GetBMin().z));
    }
    const float size = _meshSize + 1.0f;
    // d = 3·ln(size)/1.25 clamped to 1..15, so the near, swim and call radii are d, 3d and 6d,
    // replacing the member defaults. A mesh 99 wide gives size 100, d ≈ 11.05, near² ≈ 122, swim²
    // ≈ 1099 and call² ≈ 4396; a mesh of size 0 gives d = 1.
    const float v = std::log(size * size * size) / 1.25f;
    const float d = std::clamp(v, 1.0f, 15.0f);
    _nearRangeSquared = d * d;
    _swimRangeSquared = 9.0f * d * d;
    _callRangeSquared = 36.0f * d * d;
    _animationState = 10;
    SetStanding();
    // Velocity tracking is turned on only when it is off, at the rate kept in the member.
    if (!_object->IsTrackingVelocity()) {
        _object->EnableTrackingVelocity(true, _velocityTrackingRate);
    }
    _updateMask = 0xFFFF;
}

void DrowningNPC::PreUpdate(float /*dt*/) {
    if (!_initialized) {
        return;
    }
    // The frame starts from wherever the object now is, not from the position stored by the last
    // Update.
    _position = _object->GetRawPos();
    _previousHeading = _desiredDirection;
}

Vec3 DrowningNPC::RescuePoint() const {
    const AIMainCrowd* crowd = GetCrowdMain();
    Core::I3DObject* parent = crowd != nullptr ? crowd->GetParentObject() : nullptr;
    const Core::NavMesh* mesh = crowd != nullptr ? crowd->GetNavMesh() : nullptr;
    if (parent == nullptr || mesh == nullptr) {
        // Without a parent object or a mesh the rescue point is the world origin.
        return Vec3();
    }
    // The crowd mesh lies in the parent's frame (a deck on a ship): the nearest point of its outline.
    Vec3 closest;
    // When no closest point is found, the person heads for the parent object's own position.
    if (!mesh->GetClosestPoint(parent->WorldPosToLocal(_position), closest)) {
        return parent->GetRawPos();
    }
    return parent->LocalPosToWorld(closest);
}

bool DrowningNPC::NearTest(bool near) {
    // Any frame that is not near stops the timer, so the rescuer has to stay near without a break.
    if (!near) {
        _nearTimerRunning = false;
        _nearSince = 0;
        return false;
    }
    // Timed by the performance counter in milliseconds, not by dt. With the default 5000 ms, the
    // first near frame starts the timer, and the result turns true only after more than five
    // seconds of real time.
    const std::int64_t now = Core::EngineClock::QueryPerformanceCounter();
    if (!_nearTimerRunning) {
        _nearTimerRunning = true;
        _nearSince = now;
    }
    const double elapsedMs =
        static_cast<double>(now - _nearSince) * 1000.0 / static_cast<double>(Core::EngineClock::kFrequency);
    return elapsedMs > _rescueTime;
}

void DrowningNPC::RequestHeights() {
    if (_linkedHeightLookup == nullptr) {
        return;
    }
    // The box reaches five radii to each side horizontally and 50 up and down, around the position
    // before this frame's move.
    const float reach = 5.0f * _maxRadius;
    _linkedHeightLookup->RequestParams(_position - Vec3(reach, 50.0f, reach),
                                       _position + Vec3(reach, 50.0f, reach));
}

float DrowningNPC::WaterHeight(float x, float z) const {
    const Core::HeightField* field =
        _linkedHeightLookup != nullptr ? _linkedHeightLookup->AtHeightField() : nullptr;
    // Zero when no height lookup is linked or the lookup has no field yet.
    return field != nullptr ? field->GetHeight(OrloMathLib::Vec2(x, z)) : 0.0f;
}

bool DrowningNPC::Update(float dt) {
    if (!_initialized) {
        return false;
    }
    _steeringTarget = RescuePoint();
    // Horizontal only: the rescue point's height is ignored.
    const Vec3 toRescue(_steeringTarget.x - _position.x, 0.0f, _steeringTarget.z - _position.z);
    _distanceSquared = toRescue.LengthSq();
    // Outside the swim range the person waits; inside the near range it has arrived and only the
    // rescue timer runs. With swim² 900 and near² 100, a distance² of 400 swims, 50 waits near and
    // 1000 waits far.
    if (_distanceSquared > _swimRangeSquared || _distanceSquared < _nearRangeSquared) {
        SetStanding();
        _desiredDirection = Vec3();
        // Beyond the swim range this passes false, which resets the timer as well.
        _rescued = NearTest(_distanceSquared < _nearRangeSquared);
    } else {
        // Swimming replaces standing and walking; the timer restarts the next time the person is
        // near.
        _motionFlags = (_motionFlags & ~(kStanding | kWalking)) | kSwimming;
        _desiredDirection = toRescue.Normalized();
        _rescued = false;
        NearTest(false);
    }
    RequestHeights();
    // A standing person has a zero direction, so only its height follows the water.
    _position += _desiredDirection * (dt * _swimSpeed);
    _position.y = WaterHeight(_position.x, _position.z);
    WritePosition();
    SetTransform(_position, _desiredDirection);
    UpdateComponents(dt);
    return true;
}

void DrowningNPC::SetTransform(const Vec3& position, const Vec3& heading) {
    _object->SetPos(OrloMathLib::Vec3d(position));
    const Vec3 flat(heading.x, 0.0f, heading.z);
    // A zero heading sets the position only and keeps the last rotation.
    if (flat.LengthSq() < 1e-12f) {
        return;
    }
    const Vec3 forward = flat.Normalized();
    // The yaw is zero for a heading along +z.
    const float yaw = std::atan2(-forward.x, forward.z);
    float pitch = 0.0f;
    if (IsSwimming() && _linkedHeightLookup != nullptr) {
        const float reach = std::max(_maxRadius, 0.1f);
        const Vec3 ahead = position + forward * reach;
        const Vec3 behind = position - forward * reach;
        const float rise = WaterHeight(ahead.x, ahead.z) - WaterHeight(behind.x, behind.z);
        // The pitch is the slope between the water one reach ahead and one reach behind. A rise of
        // 0.2 with reach 0.5 gives atan2(0.2, 1) ≈ 0.197 rad, while a drop of 0.2 gives about
        // −0.066 after the division.
        pitch = std::atan2(rise, 2.0f * reach);
        if (pitch < 0.0f) {
            // Riding down a wave front tilts less than climbing it.
            pitch /= 3.0f;
        }
    }
    _object->SetRotXYZ(Vec3(pitch, yaw, 0.0f));
}

int DrowningNPC::GetAnimationState() {
    if (IsSwimming()) {
        _animationState = 12;
        return _animationState;
    }
    // A full 3D distance, so the height gap between the rescue point and the water adds to it,
    // unlike Update's horizontal distance.
    const float distanceSq = (_steeringTarget - _position).LengthSq();
    // The state is 10 beyond the call range, or inside the swim range while not swimming. It is 11
    // between the swim and call ranges. Exactly at the swim range the previous state stays.
    if (distanceSq > _callRangeSquared || distanceSq < _swimRangeSquared) {
        _animationState = 10;
    } else if (distanceSq > _swimRangeSquared) {
        _animationState = 11;
    }
    return _animationState;
}

void DrowningNPC::Teleport(const Vec3& position) {
    // No heights are requested and no transform is set here.
    _position = position;
    WritePosition();
}
