/*
 * Gives an NPC the boundary walls around it, used in two ways: feelers that bend a walking
 * direction away from walls ahead, and a clearance test against the NPC's minimum radius. Both
 * uses rebuild the wall list lazily when _dirty is set. They prefer the crowd's shared per-polygon
 * lists and fall back to a private breadth-first walk over the mesh when the needed range exceeds
 * what those lists cover or no current polygon is known. The private walk keeps some slack, so it
 * can be reused while the NPC stays near where the walk was built.
 */
#include "aimain/crowd/WallSensor.h"

#include <algorithm>
#include <cmath>

#include "Core/NavEdge.h"
#include "Core/NavMesh.h"
#include "Core/NavPolygon.h"
#include "aimain/crowd/AIMainCrowd.h"
#include "aimain/crowd/CrowdGeometry.h"
#include "aimain/crowd/NPC.h"
#include "aimain/crowd/NPCPathFollower.h"

using OrloMathLib::Vec3;

void WallSensor::Rebuild(float range) {
    // The flag is cleared first, so even a lookup that finds no polygon leaves the sensor clean
    // until it is marked dirty again.
    _dirty = false;
    const NPCPathFollower* follower = _npc->GetNPCPathFollower();
    Core::NavPolygon* start = follower != nullptr ? follower->GetCurrentPolygon() : nullptr;
    const AIMainCrowd* crowd = _npc->GetCrowdMain();
    // The shared lists are used only when they reach at least as far as asked. For example, a
    // minimum radius of 0.2 plus a look-ahead of 3.5 needs 3.7, within a 4 range.
    if (start != nullptr && crowd != nullptr && range <= crowd->GetPolygonWalls().GetRange()) {
        _walls = crowd->GetPolygonWalls().WallsNear(start);
        return;
    }
    if (!_own) {
        // The private list is allocated lazily, so sensors served by the shared lists carry no
        // private storage.
        _own = std::make_unique<OwnList>();
    }
    // With a null start, WalkOwnList leaves the private list empty, so _walls ends up empty.
    WalkOwnList(start, range);
    _walls = _own->walls;
}

void WallSensor::WalkOwnList(Core::NavPolygon* start, float range) {
    const Vec3& position = _npc->GetPosition();
    // The previous walk is reused only when it was built with at least kRebuildDistance of slack
    // beyond range, the NPC has moved less than that from where it was built, and the current
    // polygon is among those visited.
    if (start != nullptr && _own->builtRange >= range + kRebuildDistance &&
        (position - _own->builtAt).HorizontalLengthSq() < kRebuildDistance * kRebuildDistance &&
        (start == _own->visited.front() || Core::NavMesh::ListContainsPoly(_own->visited, start))) {
        return;
    }
    _own->walls.clear();
    _own->visited.clear();
    // The list is marked unbuilt before the walk, so an early return on a null start can never
    // pass the reuse test next time.
    _own->builtRange = -1.0f;
    if (start == nullptr) {
        return;
    }
    // The walk goes kRebuildDistance farther than asked, so its walls still cover the range after
    // the NPC moves up to that distance.
    const float reach = range + kRebuildDistance;
    _own->visited.push_back(start);
    for (std::size_t i = 0; i < _own->visited.size(); ++i) {
        const Core::NavPolygon* polygon = _own->visited[i];
        for (Core::NavEdge* edge : polygon->GetEdges()) {
            // An edge out of reach neither yields a wall nor opens the way to its neighbour, which
            // bounds the walk.
            if (!CrowdGeometry::EdgeWithin(position, *edge, reach)) {
                continue;
            }
            if (edge->IsBoundary()) {
                const bool listed =
                    std::any_of(_own->walls.begin(), _own->walls.end(),
                                [edge](const PolygonWalls::Wall& wall) { return wall.edge == edge; });
                if (!listed) {
                    const Vec3& a = edge->GetStart();
                    const Vec3& b = edge->GetEnd();
                    _own->walls.push_back(PolygonWalls::Wall{a.x, a.z, b.x, b.z, edge});
                }
            } else if (Core::NavPolygon* next = edge->GetOtherPolygon(polygon);
                       next != nullptr && !Core::NavMesh::ListContainsPoly(_own->visited, next)) {
                _own->visited.push_back(next);
            }
        }
    }
    _own->builtAt = position;
    _own->builtRange = reach;
}

bool WallSensor::SteerAwayFromWalls(Vec3& direction, bool& leftHit, bool& rightHit) {
    leftHit = false;
    rightHit = false;
    // -1 means no wall was crossed on this call. When a wall is crossed, the value is a squared
    // distance.
    _nearestWallDistance = -1.0f;
    if (_dirty) {
        // The list is rebuilt for the minimum radius plus the look-ahead, regardless of the
        // current radius.
        Rebuild(_npc->GetMinRadius() + _lookAhead);
    }
    if (_walls.empty()) {
        return false;
    }
    const Vec3 forward = Vec3(direction.x, 0.0f, direction.z).Normalized();
    // A vertical or zero direction flattens to zero length, so no steering happens.
    if (forward.LengthSq() == 0.0f) {
        return false;
    }
    const Vec3 left(-forward.z, 0.0f, forward.x);
    const float radius = _npc->GetRadius();
    const Vec3& position = _npc->GetPosition();
    // There is one feeler per shoulder, offset sideways by the current radius and each running the
    // look-ahead forward.
    const Vec3 starts[2] = {position + left * radius, position - left * radius};
    const Vec3 ends[2] = {starts[0] + forward * _lookAhead, starts[1] + forward * _lookAhead};
    // The box both feelers lie in: walls outside it cannot cross them.
    const float minX = std::min({starts[0].x, starts[1].x, ends[0].x, ends[1].x});
    const float maxX = std::max({starts[0].x, starts[1].x, ends[0].x, ends[1].x});
    const float minZ = std::min({starts[0].z, starts[1].z, ends[0].z, ends[1].z});
    const float maxZ = std::max({starts[0].z, starts[1].z, ends[0].z, ends[1].z});
    const float reach = _lookAhead - radius;
    Vec3 push;
    bool hit[2] = {false, false};
    float nearest[2] = {-1.0f, -1.0f};
    for (const PolygonWalls::Wall& wall : _walls) {
        if (std::max(wall.x0, wall.x1) < minX || std::min(wall.x0, wall.x1) > maxX ||
            std::max(wall.z0, wall.z1) < minZ || std::min(wall.z0, wall.z1) > maxZ) {
            continue;
        }
        const Vec3 wallStart(wall.x0, 0.0f, wall.z0);
        const Vec3 wallEnd(wall.x1, 0.0f, wall.z1);
        for (int side = 0; side < 2; ++side) {
            float t = 0.0f;
            if (!CrowdGeometry::SegmentCrossing(starts[side], ends[side], wallStart, wallEnd, t)) {
                continue;
            }
            hit[side] = true;
            // t is the fraction along the feeler, so the crossing point lies t × look-ahead ahead
            // of the feeler's start.
            const Vec3 at = starts[side] + forward * (t * _lookAhead);
            const float distanceSq = (at - position).HorizontalLengthSq();
            if (nearest[side] < 0.0f || distanceSq < nearest[side]) {
                nearest[side] = distanceSq;
            }
            if (_nearestWallDistance < 0.0f || distanceSq < _nearestWallDistance) {
                _nearestWallDistance = distanceSq;
            }
            // The push grows with the part of the feeler past the crossing. With look-ahead 3.5,
            // radius 0.5 and t = 0.5, beyond is 1.75 and strength is 1.75 / 3.0 × walk speed. A
            // non-positive reach uses the full walk speed.
            const float beyond = (1.0f - t) * _lookAhead;
            const float strength =
                reach > 0.0f ? beyond / reach * _npc->GetWalkSpeed() : _npc->GetWalkSpeed();
            // Away from the side that was hit.
            push += (side == 0 ? -left : left) * strength;
        }
    }
    leftHit = hit[0];
    rightHit = hit[1];
    // A side that hits nothing on this call keeps the distance from its last hit.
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
        // Only the push's unit direction is added, and the sum is not renormalised.
        direction += push.Normalized();
    }
    return true;
}

// Returns true when no wall is closer than the minimum radius. With both outputs null it stops at
// the first such wall; otherwise it finds and reports the nearest one.
bool WallSensor::CheckClearance(float extraRange, Vec3* closestOut, Core::NavEdge** edgeOut) {
    if (_dirty) {
        Rebuild(_npc->GetMinRadius() + extraRange);
    }
    const Vec3& position = _npc->GetPosition();
    const float limitSq = _npc->GetMinRadius() * _npc->GetMinRadius();
    Core::NavEdge* nearestEdge = nullptr;
    Vec3 nearestPoint;
    float nearestSq = limitSq;
    const float limit = _npc->GetMinRadius();
    for (const PolygonWalls::Wall& wall : _walls) {
        // The wall's box, grown by the minimum radius, rejects walls that cannot come that close
        // before the exact closest-point test runs.
        if (position.x < std::min(wall.x0, wall.x1) - limit ||
            position.x > std::max(wall.x0, wall.x1) + limit ||
            position.z < std::min(wall.z0, wall.z1) - limit ||
            position.z > std::max(wall.z0, wall.z1) + limit) {
            continue;
        }
        // The exact test goes through the edge record rather than the flattened coordinates.
        const Vec3 closest = Core::NavMesh::GetClosestPoint(position, *wall.edge);
        const float distanceSq = (closest - position).HorizontalLengthSq();
        if (distanceSq >= limitSq) {
            continue;
        }
        if (closestOut == nullptr && edgeOut == nullptr) {
            return false;
        }
        if (nearestEdge == nullptr || distanceSq < nearestSq) {
            nearestEdge = wall.edge;
            nearestPoint = closest;
            nearestSq = distanceSq;
        }
    }
    if (nearestEdge == nullptr) {
        // With no wall inside the minimum radius, the outputs are left untouched.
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
