#include "aimain/crowd/WallSensor.h"

#include <algorithm>
#include <cmath>

#include "Core/NavEdge.h"
#include "Core/NavMesh.h"
#include "Core/NavPolygon.h"
#include "aimain/crowd/CrowdGeometry.h"
#include "aimain/crowd/NPC.h"
#include "aimain/crowd/NPCPathFollower.h"

using OrloMathLib::Vec3;

void WallSensor::Rebuild(float range) {
    _dirty = false;
    const NPCPathFollower* follower = _npc->GetNPCPathFollower();
    Core::NavPolygon* start = follower != nullptr ? follower->GetCurrentPolygon() : nullptr;
    const Vec3& position = _npc->GetPosition();
    if (start != nullptr && _builtRange >= range + kRebuildDistance &&
        (position - _builtAt).HorizontalLengthSq() < kRebuildDistance * kRebuildDistance &&
        (start == _visited.front() || Core::NavMesh::ListContainsPoly(_visited, start))) {
        return;
    }
    _walls.clear();
    _visited.clear();
    _builtRange = -1.0f;
    if (start == nullptr) {
        return;
    }
    const float reach = range + kRebuildDistance;
    _visited.push_back(start);
    for (std::size_t i = 0; i < _visited.size(); ++i) {
        const Core::NavPolygon* polygon = _visited[i];
        for (Core::NavEdge* edge : polygon->GetEdges()) {
            if (!CrowdGeometry::EdgeWithin(position, *edge, reach)) {
                continue;
            }
            if (edge->IsBoundary()) {
                if (!Core::NavMesh::ListContainsEdge(_walls, edge)) {
                    _walls.push_back(edge);
                }
            } else if (Core::NavPolygon* next = edge->GetOtherPolygon(polygon);
                       next != nullptr && !Core::NavMesh::ListContainsPoly(_visited, next)) {
                _visited.push_back(next);
            }
        }
    }
    _builtAt = position;
    _builtRange = reach;
}

bool WallSensor::SteerAwayFromWalls(Vec3& direction, bool& leftHit, bool& rightHit) {
    leftHit = false;
    rightHit = false;
    _nearestWallDistance = -1.0f;
    if (_dirty) {
        Rebuild(_npc->GetMinRadius() + _lookAhead);
    }
    if (_walls.empty()) {
        return false;
    }
    const Vec3 forward = Vec3(direction.x, 0.0f, direction.z).Normalized();
    if (forward.LengthSq() == 0.0f) {
        return false;
    }
    const Vec3 left(-forward.z, 0.0f, forward.x);
    const float radius = _npc->GetRadius();
    const Vec3& position = _npc->GetPosition();
    const Vec3 starts[2] = {position + left * radius, position - left * radius};
    const float reach = _lookAhead - radius;
    Vec3 push;
    bool hit[2] = {false, false};
    float nearest[2] = {-1.0f, -1.0f};
    for (const Core::NavEdge* wall : _walls) {
        for (int side = 0; side < 2; ++side) {
            const Vec3 end = starts[side] + forward * _lookAhead;
            float t = 0.0f;
            if (!CrowdGeometry::SegmentCrossing(starts[side], end, wall->GetStart(), wall->GetEnd(), t)) {
                continue;
            }
            hit[side] = true;
            const Vec3 at = starts[side] + forward * (t * _lookAhead);
            const float distanceSq = (at - position).HorizontalLengthSq();
            if (nearest[side] < 0.0f || distanceSq < nearest[side]) {
                nearest[side] = distanceSq;
            }
            if (_nearestWallDistance < 0.0f || distanceSq < _nearestWallDistance) {
                _nearestWallDistance = distanceSq;
            }
            const float beyond = (1.0f - t) * _lookAhead;
            const float strength =
                reach > 0.0f ? beyond / reach * _npc->GetWalkSpeed() : _npc->GetWalkSpeed();
            // Away from the side that was hit.
            push += (side == 0 ? -left : left) * strength;
        }
    }
    leftHit = hit[0];
    rightHit = hit[1];
    if (hit[0]) {
        _leftWallDistance = nearest[0];
    }
    if (hit[1]) {
        _rightWallDistance = nearest[1];
    }
    if (!hit[0] && !hit[1]) {
        return false;
    }
    // Walls on both sides pushing equally cancel: normalising nothing would poison the direction.
    if (push.Length() >= 1e-6f) {
        direction += push.Normalized();
    }
    return true;
}

bool WallSensor::CheckClearance(float extraRange, Vec3* closestOut, Core::NavEdge** edgeOut) {
    if (_dirty) {
        Rebuild(_npc->GetMinRadius() + extraRange);
    }
    const Vec3& position = _npc->GetPosition();
    const float limitSq = _npc->GetMinRadius() * _npc->GetMinRadius();
    Core::NavEdge* nearestEdge = nullptr;
    Vec3 nearestPoint;
    float nearestSq = limitSq;
    for (Core::NavEdge* wall : _walls) {
        const Vec3 closest = Core::NavMesh::GetClosestPoint(position, *wall);
        const float distanceSq = (closest - position).HorizontalLengthSq();
        if (distanceSq >= limitSq) {
            continue;
        }
        if (closestOut == nullptr && edgeOut == nullptr) {
            return false;
        }
        if (nearestEdge == nullptr || distanceSq < nearestSq) {
            nearestEdge = wall;
            nearestPoint = closest;
            nearestSq = distanceSq;
        }
    }
    if (nearestEdge == nullptr) {
        return true;
    }
    if (closestOut != nullptr) {
        *closestOut = nearestPoint;
    }
    if (edgeOut != nullptr) {
        *edgeOut = nearestEdge;
    }
    return false;
}
