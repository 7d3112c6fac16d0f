#include "aimain/crowd/CrowdAvoidance.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>

#include "aimain/crowd/AIMainCrowd.h"
#include "aimain/crowd/CrowdGeometry.h"
#include "aimain/crowd/NPC.h"
#include "aimain/crowd/NPCPathFollower.h"
#include "aimain/crowd/ProfileTimer.h"
#include "aimain/crowd/WallSensor.h"

using OrloMathLib::Vec3;

namespace {

Vec3 FlatUnit(const Vec3& v) {
    return Vec3(v.x, 0.0f, v.z).Normalized();
}

/// Distance along a unit ray (horizontal) to where it enters the circle; FLT_MAX when it misses within
/// `length`. A ray starting inside the circle hits at once.
float RayCircleHit(const Vec3& origin, const Vec3& direction, float length, const Vec3& centre,
                   float radius) {
    const float ox = origin.x - centre.x;
    const float oz = origin.z - centre.z;
    const float c = ox * ox + oz * oz - radius * radius;
    if (c <= 0.0f) {
        return 0.0f;
    }
    const float b = ox * direction.x + oz * direction.z;
    const float discriminant = b * b - c;
    if (b >= 0.0f || discriminant < 0.0f) {
        return FLT_MAX;
    }
    const float t = -b - std::sqrt(discriminant);
    return t <= length ? t : FLT_MAX;
}

/// 0.9 to the power of `k`: looked up for the counts a neighbourhood has (the same values, without a
/// power function call per threat test).
float SameWayFactor(int k) {
    static const auto kTable = [] {
        std::array<float, 64> table{};
        for (std::size_t i = 0; i < table.size(); ++i) {
            table[i] = std::pow(0.9f, static_cast<float>(i));
        }
        return table;
    }();
    return k < static_cast<int>(kTable.size()) ? kTable[static_cast<std::size_t>(k)]
                                               : std::pow(0.9f, static_cast<float>(k));
}

}  // namespace

bool CrowdAvoidance::AdjustDirection(const Vec3& desired, Vec3& out) {
    if (_aiMain == nullptr || _aiMain->GetAgentsCount() <= 1) {
        out = desired;
        return false;
    }
    _previousThreat = _threat;
    _previousSide = _side;
    _threat = nullptr;
    _side = 0;
    const float range = _npc->GetRadius() * _neighbourFactor;
    ProfileTimer timer(_aiMain->IsTimingNPC());
    GatherNeighbours(range);
    timer.Lap(_aiMain->GetObstacles);
    if (_neighbours.size() > 1) {
        const bool found = FindThreat(desired, range);
        timer.Lap(_aiMain->CreateVOs);
        if (found) {
            out = AvoidingDirection(desired).Normalized();
            timer.Lap(_aiMain->AdjustDir);
            return true;
        }
    }
    out = desired;
    return false;
}

void CrowdAvoidance::GatherNeighbours(float range) {
    _neighbours.clear();
    if (_npc->GetCurrentRegion() == nullptr) {
        return;
    }
    const Vec3& position = _npc->GetPosition();
    // Every NPC on the mesh within the square, whichever region it stands in: the grid holds
    // positions contiguously, so the few cells around are read without touching other NPCs.
    _aiMain->GetNeighbourGrid().ForEachInSquare(
        position.x, position.z, 1.5f * range,
        [this](const NeighbourGrid::Entry& entry) { _neighbours.push_back(entry.npc); });
}

bool CrowdAvoidance::FindThreat(const Vec3& desired, float lookAhead) {
    const Vec3 d = FlatUnit(desired);
    if (d.LengthSq() == 0.0f) {
        return false;
    }
    const Vec3 u(-d.z, 0.0f, d.x);
    const float radius = _npc->GetRadius();
    const Vec3 offset = u * (0.9f * radius);
    const Vec3& position = _npc->GetPosition();
    const Vec3 leftOrigin = position + offset;   // its hits give side −1
    const Vec3 rightOrigin = position - offset;  // its hits give side +1
    const float lookAheadSq = lookAhead * lookAhead;
    const int n = static_cast<int>(_neighbours.size());
    // In dense crowds people walking the same way count only nearer and nearer.
    const float sameWayFactor = n >= 3 ? SameWayFactor(n - 2) : 1.0f;
    const float sameWayLimit = sameWayFactor * sameWayFactor * lookAheadSq;
    float best = FLT_MAX;
    for (NPC* other : _neighbours) {
        if (other == _npc) {
            continue;
        }
        const float rsum = other->GetRadius() + radius;
        const Vec3 diff = other->GetPosition() - position;
        const float q = diff.x * diff.x + diff.z * diff.z - rsum - radius;
        if (q > lookAheadSq) {
            continue;
        }
        // Only neighbours ahead.
        if (diff.x * d.x + diff.z * d.z <= 0.0f) {
            continue;
        }
        const Vec3 dj = FlatUnit(other->GetDesiredDirection());
        const float c = dj.Dot(d);
        if (c > 0.5f && !other->IsStanding() && n >= 3 && q > sameWayLimit) {
            continue;
        }
        const float leftHit = RayCircleHit(leftOrigin, d, lookAhead, other->GetPosition(), rsum);
        const float rightHit = RayCircleHit(rightOrigin, d, lookAhead, other->GetPosition(), rsum);
        const float hit = std::min(leftHit, rightHit);
        if (!(hit < best)) {
            continue;
        }
        best = hit;
        _threat = other;
        // A tie goes to the right ray.
        _side = rightHit <= leftHit ? 1 : -1;
        if (other->IsWalking()) {
            const CrowdAvoidance* theirs = other->GetAvoidance();
            if (c <= 0.0f) {
                // Coming toward us or crossing: when it already chose to pass us, agree with it.
                if (theirs != nullptr && theirs->GetThreat() == _npc && theirs->GetSide() != 0) {
                    _side = static_cast<std::int8_t>(theirs->GetSide());
                }
            } else if (_side == 1 && dj.Dot(offset) > 0.0f) {
                _side = -1;
            } else if (_side == -1 && dj.Dot(offset) < 0.0f) {
                _side = 1;
            }
        } else if (other->IsStanding()) {
            const std::uint32_t flags = _npc->GetMotionFlags();
            const WallSensor* walls = _npc->GetWallSensor();
            const float near = 4.0f * _npc->GetRadiusSquared();
            const bool wallOnSide =
                walls != nullptr &&
                ((_side == 1 && (flags & NPC::kWallLeft) != 0 && walls->GetLeftWallDistance() < near) ||
                 (_side == -1 && (flags & NPC::kWallRight) != 0 && walls->GetRightWallDistance() < near));
            // The side taken against the same standing person stays: the walls felt change with the
            // direction, and flipping with them walks the NPC to and fro in front of the person. A wall
            // decides when the person first becomes the threat.
            if (other == _previousThreat && _previousSide != 0) {
                _side = _previousSide;
            } else if (wallOnSide) {
                _side = static_cast<std::int8_t>(-_side);
            }
        }
    }
    return _threat != nullptr;
}

Vec3 CrowdAvoidance::AvoidingDirection(const Vec3& desired) const {
    const Vec3 d = FlatUnit(desired);
    const Vec3 u = Vec3(-d.z, 0.0f, d.x).Normalized();
    const Vec3 aim = _threat->GetPosition() +
                     u * (static_cast<float>(_side) * 1.1f * (_npc->GetRadius() + _threat->GetRadius()));
    const Vec3 candidate = aim - _npc->GetPosition();
    if (candidate.Dot(_npc->GetDesiredDirection()) < 0.0f && candidate.Dot(_npc->GetHeading()) < 0.0f) {
        return _npc->GetDesiredDirection();
    }
    return candidate;
}

void CrowdAvoidance::Forget(const NPC* npc) {
    if (_threat == npc) {
        _threat = nullptr;
        _side = 0;
    }
    if (_previousThreat == npc) {
        _previousThreat = nullptr;
        _previousSide = 0;
    }
    std::erase(_neighbours, npc);
}
