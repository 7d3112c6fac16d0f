/*
 * A player-driven NPC. Each frame PreUpdate reads position and yaw from the engine object, then
 * Update keeps that position on the nav mesh and clear of walls and other NPCs, pulling back or
 * pushing away on contact, before writing it out and reporting the region. Reset returns a
 * position that left the mesh to just inside the contact edge. The animation code follows walking,
 * slope and turning.
 */
#include "aimain/crowd/PlayerNPC.h"

#include <cmath>

#include "Core/NavEdge.h"
#include "Core/NavMesh.h"
#include "Core/NavPolygon.h"
#include "aimain/crowd/AIMainCrowd.h"
#include "aimain/crowd/CrowdAvoidance.h"
#include "aimain/crowd/NPCPathFollower.h"
#include "aimain/crowd/WallSensor.h"

using OrloMathLib::Vec3;

void PlayerNPC::Init() {
    NPC::Init();
    _minRadius = 0.15f;
    _maxRadius = 0.15f;
    _radius = 0.15f;
    // The square of the 0.15 radius: 0.15 × 0.15 = 0.0225.
    _radiusSquared = 0.0225f;
    _storedInt = 0;
    _contactRange = kContactRange;
    _yaw = _object->GetRotYPR().x;
    _previousYaw = _yaw;
}

void PlayerNPC::PreUpdate(float /*dt*/) {
    if (!_initialized) {
        return;
    }
    _previousHeading = _heading;
    _position = _object->GetRawPos();
    _previousYaw = _yaw;
    _yaw = _object->GetRotYPR().x;
    // Yaw 0 gives (0, 0, 1); yaw π/2 gives (-1, 0, 0).
    _heading = Vec3(-std::sin(_yaw), 0.0f, std::cos(_yaw));
    _steering->walls.MarkDirty();
}

bool PlayerNPC::Accepts() {
    _steering->walls.MarkDirty();
    // A failed clearance check fills the contact point and edge, which Reset and Update read.
    if (!_steering->walls.CheckClearance(_radius, &_contactPoint, &_contactEdge)) {
        return false;
    }
    // Neighbours within four minimum radii, 0.6 with the player's 0.15.
    _steering->avoidance.GatherNeighbours(4.0f * _minRadius);
    float nearestSq = -1.0f;
    for (const NPC* other : _steering->avoidance.GetNeighbours()) {
        if (other == this) {
            continue;
        }
        const float limit = other->GetMinRadius() + _minRadius;
        const float distanceSq = (other->GetPosition() - _position).HorizontalLengthSq();
        // Overlap means closer than the two minimum radii together: 0.15 + 0.15 = 0.3, so
        // distanceSq < 0.09. The nearest overlapping NPC becomes the contact.
        if (distanceSq < limit * limit && (nearestSq < 0.0f || distanceSq < nearestSq)) {
            nearestSq = distanceSq;
            _contactPoint = other->GetPosition();
        }
    }
    // Accepted only when no other NPC overlaps.
    return nearestSq < 0.0f;
}

bool PlayerNPC::Update(float dt) {
    if (!_initialized) {
        return false;
    }
    NPCPathFollower* follower = GetNPCPathFollower();
    const Vec3 motion = _position - _previousPosition;
    // The object's own step is replaced by one along the same direction with the length SlopeSpeed
    // gives for dt. Motions under about 0.0003 m are ignored.
    if (motion.LengthSq() > 1e-7f) {
        const Vec3 direction = motion.Normalized();
        if (follower->PlaceOnMesh(_position)) {
            follower->ClampToCurrentPolygon(_position);
        }
        _speed = SlopeSpeed();
        _position = _previousPosition + direction * (_speed * dt);
    }
    // Off the mesh: Reset moves the position back beside the contact edge.
    if (!follower->PlaceOnMesh(_position)) {
        Reset();
    }
    follower->ClampToCurrentPolygon(_position);
    if (Accepts()) {
        _offMeshFrames = 0;
        _step = _position - _previousPosition;
        // Steps under 0.00001 m count as standing.
        if (_step.LengthSq() >= 1e-10f) {
            SetWalking();
        } else {
            SetStanding();
        }
        _heading = _step;
        _previousPosition = _position;
    } else {
        // Copied because the Accepts call below overwrites _contactPoint.
        const Vec3 contact = _contactPoint;
        _position = _previousPosition;
        follower->PlaceOnMesh(_position);
        if (Accepts()) {
            SetStanding();
            _step = Vec3();
        } else {
            // Pushed straight away from the contact at the minimum radius per second: 0.15 × 0.02
            // = 0.003 m for a dt of 0.02.
            const Vec3 away =
                Vec3(_previousPosition.x - contact.x, 0.0f, _previousPosition.z - contact.z).Normalized();
            _position = _previousPosition + away * (_minRadius * dt);
            _step = _position - _previousPosition;
            _previousPosition = _position;
            SetWalking();
        }
    }
    WritePosition();
    ReportRegion();
    return true;
}

void PlayerNPC::Reset() {
    ++_resetCount;
    NPCPathFollower* follower = GetNPCPathFollower();
    Core::NavMesh* mesh = follower != nullptr ? follower->GetNavMesh() : nullptr;
    if (mesh == nullptr) {
        return;
    }
    // The contact edge from a failed clearance check is reused; without one, the mesh's closest
    // point supplies it.
    if (_contactEdge == nullptr) {
        mesh->GetClosestPoint(_position, _contactPoint, &_contactEdge);
    }
    if (_contactEdge == nullptr || _contactEdge->GetPolygon(0) == nullptr) {
        return;
    }
    Core::NavPolygon* inside = _contactEdge->GetPolygon(0);
    const Vec3 along = _contactEdge->GetEnd() - _contactEdge->GetStart();
    // The horizontal normal of the edge, turned to point toward polygon 0's centre, so that the
    // position lands one radius inside that polygon.
    Vec3 normal = Vec3(-along.z, 0.0f, along.x).Normalized();
    if ((inside->GetCentre() - _contactEdge->GetMidpoint()).Dot(normal) < 0.0f) {
        normal = -normal;
    }
    _desiredDirection = normal;
    _position = _contactPoint + normal * _radius;
    follower->SetCurrentPolygon(inside);
    mesh->ClampToTriangle(_position, inside);
}

void PlayerNPC::Teleport(const Vec3& position) {
    NPC::Teleport(position);
    // Forgets the old contact edge so that the next Reset looks it up again.
    _contactEdge = nullptr;
}

void PlayerNPC::SetTransform(const Vec3& position, const Vec3& heading) {
    if (_slopeClass == 3) {
        NPC::SetTransform(position, heading);
    } else {
        // Only the position is written, so the object's rotation is left as the object has it.
        _object->SetPos(OrloMathLib::Vec3d(position));
    }
}

int PlayerNPC::GetAnimationState() {
    if (IsWalking()) {
        const AIMainCrowd* crowd = GetCrowdMain();
        const NPCPathFollower* follower = GetNPCPathFollower();
        const Core::NavPolygon* ground = follower != nullptr ? follower->GetGroundPolygon() : nullptr;
        const float angle = ground != nullptr ? ground->GetSlopeAngle() : 0.0f;
        int code = (_motionFlags & kRunning) != 0 ? 9 : 2;
        if (crowd != nullptr) {
            code = angle >= crowd->GetMaxSlopeAngle()      ? 7
                   : angle >= crowd->GetSteepSlopeAngle()  ? 5
                   : angle >= crowd->GetGentleSlopeAngle() ? 3
                                                           : code;
        }
        // A descent on a slope takes the next code: 3 becomes 4, 5 becomes 6, 7 becomes 8.
        if ((code == 3 || code == 5 || code == 7) && _step.y < 0.0f) {
            ++code;
        }
        _animationState = code;
    } else {
        // Turning on the spot shows in the object's yaw, not in the (zero) step.
        const float turn = std::sin(_yaw - _previousYaw);
        // The sine handles wrap-around: a yaw from 3.1 to -3.1 is a difference of -6.2, and
        // sin(-6.2) ≈ 0.08 > 0 gives 13.
        _animationState = _yaw == _previousYaw ? 1 : turn > 0.0f ? 13 : 14;
    }
    return _animationState;
}

void PlayerNPC::SetParameters(const NPCParameters& parameters) {
    // Only the radii and speeds are passed on; every other parameter keeps NPCParameters' own
    // value.
    NPCParameters only;
    only.minRadius = parameters.minRadius;
    only.maxRadius = parameters.maxRadius;
    only.minSpeed = parameters.minSpeed;
    only.walkSpeed = parameters.walkSpeed;
    only.runSpeed = parameters.runSpeed;
    only.slopeSpeed1 = parameters.slopeSpeed1;
    only.slopeSpeed2 = parameters.slopeSpeed2;
    only.slopeSpeed3 = parameters.slopeSpeed3;
    NPC::SetParameters(only);
}
