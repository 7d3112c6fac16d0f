#include "aimain/crowd/ObstacleAvoidanceBehavior.h"

#include <algorithm>
#include <cmath>

#include "aimain/crowd/AIMainCrowd.h"
#include "aimain/crowd/CrowdGeometry.h"
#include "aimain/crowd/MotionFieldGrid.h"
#include "aimain/crowd/ProfileTimer.h"
#include "aimain/crowd/VelocityAgent.h"

using OrloMathLib::Vec3;

namespace {

float HorizontalDistance(const Vec3& a, const Vec3& b) {
    return (a - b).HorizontalLength();
}

}  // namespace

bool ObstacleAvoidanceBehavior::IsTiming() const {
    const AIMainCrowd* crowd = _agent->GetCrowdMain();
    return crowd == nullptr || crowd->IsTimingNPC();
}

ObstacleAvoidanceBehavior::ObstacleAvoidanceBehavior(VelocityAgent* agent, int priority, float gatherInterval)
    : NPCBehavior(priority),
      _range(agent->GetMaxSpeed() * 4.0f),
      _agent(agent),
      _gatherInterval(gatherInterval) {}

bool ObstacleAvoidanceBehavior::PreUpdate(float /*dt*/) {
    _agent->SetMotionFlags(_agent->GetMotionFlags() & ~(NPC::kAvoided | NPC::kAvoidedSoft));
    return true;
}

void ObstacleAvoidanceBehavior::Update(float dt) {
    if (_enabled == 0) {
        return;
    }
    _sinceGather = _sinceGather >= FLT_MAX - dt ? FLT_MAX : _sinceGather + dt;
    bool changed = false;
    switch (_agent->GetDetailLevel()) {
        case 1:
            changed = FullDetailStep();
            break;
        case 2:
            changed = SecondDetailStep();
            break;
        case 3:
        case 4:
            changed = ReducedDetailStep();
            break;
        default:
            break;
    }
    if (changed) {
        _agent->SetMotionFlags(_agent->GetMotionFlags() | NPC::kAvoided);
    }
}

void ObstacleAvoidanceBehavior::SortByDistance() {
    const Vec3& own = _agent->GetNPCPosition();
    for (auto& [distance, obstacle] : _obstacles) {
        distance = HorizontalDistance(*obstacle->GetPosition(), own);
    }
    SortKnown();
}

namespace {

/// Metres per second a side must stay farther than the best choice to be passed over: far above the
/// rounding of points on a side's ray (a thousand times the side), far below any choice's difference.
constexpr float kSideMargin = 0.01f;

/// Nearer first, ties by id. A function object, so the sorts inline it instead of calling through a
/// pointer for every comparison.
constexpr auto kNearerObstacle = [](const std::pair<float, Obstacle*>& a,
                                    const std::pair<float, Obstacle*>& b) {
    return a.first < b.first || (a.first == b.first && a.second->GetId() < b.second->GetId());
};

/// Lists every behaviour reuses in turn (all updates run one at a time on the engine's update thread):
/// the cones of a step, the far ends of their sides, split parameters and candidate points of the
/// main choice. Kept per behaviour they cost every agent their capacity.
struct Scratch {
    std::vector<VelocityObstacle> cones;
    std::vector<float> splits;
    std::vector<Vec3> candidates;
    std::vector<Vec3> fars;
};

Scratch& SharedScratch() {
    static Scratch scratch;
    return scratch;
}

}  // namespace

const std::vector<VelocityObstacle>& ObstacleAvoidanceBehavior::GetVelocityObstacles() {
    return SharedScratch().cones;
}

void ObstacleAvoidanceBehavior::SortKnown() {
    // Equal distances are all kept, in the order of their ids. The steps read the agent itself and the
    // nearest few: those come first in order, the rest only when a step gets that far.
    const std::size_t front =
        std::min(_obstacles.size(), static_cast<std::size_t>(_maxVelocityObstacles) + 2);
    std::partial_sort(_obstacles.begin(), _obstacles.begin() + static_cast<std::ptrdiff_t>(front),
                      _obstacles.end(), kNearerObstacle);
    _sortedCount = static_cast<std::uint32_t>(front);
}

void ObstacleAvoidanceBehavior::SortRest() {
    if (_sortedCount < _obstacles.size()) {
        std::sort(_obstacles.begin() + static_cast<std::ptrdiff_t>(_sortedCount), _obstacles.end(),
                  kNearerObstacle);
        _sortedCount = static_cast<std::uint32_t>(_obstacles.size());
    }
}

void ObstacleAvoidanceBehavior::GatherObstacles() {
    _obstacles.clear();
    AIMainCrowd* crowd = _agent->GetCrowdMain();
    MotionFieldGrid* grid = crowd != nullptr ? crowd->GetMotionFieldGrid() : nullptr;
    if (grid == nullptr || _range < 0.0f) {
        return;
    }
    const Vec3& own = _agent->GetNPCPosition();
    // The cells cover a square; only what lies within the range can present a velocity obstacle.
    const float rangeSq = _range * _range;
    grid->ForEachObstacleAround(own, _range, [this, &own, rangeSq](Obstacle* obstacle) {
        const Vec3& at = *obstacle->GetPosition();
        const float distanceSq = (at.x - own.x) * (at.x - own.x) + (at.z - own.z) * (at.z - own.z);
        if (distanceSq <= rangeSq) {
            _obstacles.emplace_back(std::sqrt(distanceSq), obstacle);
        }
    });
    SortKnown();
}

void ObstacleAvoidanceBehavior::GetObstacles() {
    ProfileTimer timer(IsTiming());
    if (_sinceGather <= _gatherInterval) {
        SortByDistance();
    } else {
        GatherObstacles();
        _sinceGather = 0.0f;
    }
    if (AIMainCrowd* crowd = _agent->GetCrowdMain()) {
        timer.Lap(crowd->GetObstacles);
    }
}

bool ObstacleAvoidanceBehavior::FullDetailStep() {
    GetObstacles();
    ProfileTimer timer(IsTiming());
    const Vec3 preferred = _agent->GetPreferredVelocity();
    const Obstacle* self = _agent;
    bool contained = false;
    std::vector<VelocityObstacle>& cones = SharedScratch().cones;
    cones.clear();
    for (std::size_t i = 0; i < _obstacles.size(); ++i) {
        if (static_cast<int>(cones.size()) >= _maxVelocityObstacles) {
            break;
        }
        if (i == _sortedCount) {
            SortRest();
        }
        Obstacle* obstacle = _obstacles[i].second;
        if (obstacle == self) {
            continue;
        }
        VelocityObstacle built;
        if (!obstacle->CreateVelocityObstacle(*_agent, built)) {
            continue;
        }
        cones.push_back(built);
        if (!contained && built.Contains(preferred, false)) {
            contained = true;
        }
    }
    AIMainCrowd* crowd = _agent->GetCrowdMain();
    if (crowd != nullptr) {
        timer.Lap(crowd->CreateVOs);
    }
    if (!contained) {
        _agent->SetVelocity(preferred);
        return false;
    }
    _agent->SetVelocity(MainChoice(preferred));
    return true;
}

bool ObstacleAvoidanceBehavior::ReducedDetailStep() {
    GetObstacles();
    ProfileTimer timer(IsTiming());
    const Vec3 preferred = _agent->GetPreferredVelocity();
    const Obstacle* self = _agent;
    bool changed = false;
    std::vector<VelocityObstacle>& cones = SharedScratch().cones;
    cones.clear();
    for (std::size_t i = 0; i < _obstacles.size(); ++i) {
        if (i == _sortedCount) {
            SortRest();
        }
        const auto [distance, obstacle] = _obstacles[i];
        const auto* other = dynamic_cast<const VelocityAgent*>(obstacle);
        if (other == nullptr || obstacle == self) {
            continue;
        }
        if (distance - other->GetRadius() - _agent->GetRadius() > _agent->GetTargetDistance()) {
            continue;
        }
        VelocityObstacle built;
        if (!other->CreateVelocityObstacle(*_agent, built)) {
            continue;
        }
        cones.push_back(built);
        if (built.Contains(preferred, true)) {
            _agent->SetVelocity(FallbackChoice(built, preferred));
            changed = true;
            break;
        }
    }
    if (!changed) {
        _agent->SetVelocity(preferred);
    }
    if (AIMainCrowd* crowd = _agent->GetCrowdMain()) {
        timer.Lap(crowd->CreateVOs);
    }
    return changed;
}

Vec3 ObstacleAvoidanceBehavior::FallbackChoice(const VelocityObstacle& obstacle, const Vec3& preferred) {
    return obstacle.ClosestPointOnSides(preferred);
}

Vec3 ObstacleAvoidanceBehavior::MainChoice(const Vec3& preferred) {
    ProfileTimer timer(IsTiming());
    const float rangeSq = _range * _range;
    const std::vector<VelocityObstacle>& cones = SharedScratch().cones;
    const std::size_t count = cones.size();
    Vec3 best = preferred;
    float bestDistanceSq = FLT_MAX;
    std::vector<float>& splits = SharedScratch().splits;
    std::vector<Vec3>& candidates = SharedScratch().candidates;
    // Each side as a ray from the apex, long enough to leave every other cone: two per cone, found once.
    std::vector<Vec3>& fars = SharedScratch().fars;
    fars.clear();
    for (const VelocityObstacle& cone : cones) {
        fars.push_back(cone.apex + (cone.side1 - cone.apex) * 1000.0f);
        fars.push_back(cone.apex + (cone.side2 - cone.apex) * 1000.0f);
    }
    for (std::size_t i = 0; i < count; ++i) {
        const VelocityObstacle& own = cones[i];
        for (int sideIndex = 0; sideIndex < 2; ++sideIndex) {
            const Vec3& far = fars[2 * i + static_cast<std::size_t>(sideIndex)];
            // No piece of a side comes nearer than the whole side: one that stays clearly farther than
            // the best so far (by more than the rounding of its long ray) cannot win.
            if (bestDistanceSq < FLT_MAX) {
                const Vec3 onSide = CrowdGeometry::ClosestOnSegment(own.apex, far, preferred);
                if ((onSide - preferred).HorizontalLength() > std::sqrt(bestDistanceSq) + kSideMargin) {
                    continue;
                }
            }
            splits.clear();
            splits.push_back(0.0f);
            splits.push_back(1.0f);
            for (std::size_t j = 0; j < count; ++j) {
                if (j == i) {
                    continue;
                }
                const VelocityObstacle& other = cones[j];
                for (std::size_t end = 0; end < 2; ++end) {
                    const Vec3& otherFar = fars[2 * j + end];
                    float t = 0.0f;
                    if (CrowdGeometry::SegmentCrossing(own.apex, far, other.apex, otherFar, t)) {
                        splits.push_back(t);
                    }
                }
            }
            std::sort(splits.begin(), splits.end());
            // Walk outward; stop after the second point beyond the range. A piece between two
            // neighbouring points lies in no other cone when its middle does not.
            int beyond = 0;
            candidates.clear();
            for (const float t : splits) {
                const Vec3 point = own.apex + (far - own.apex) * t;
                candidates.push_back(point);
                if (point.HorizontalLengthSq() > rangeSq && ++beyond >= 2) {
                    break;
                }
            }
            for (std::size_t k = 0; k + 1 < candidates.size(); ++k) {
                // Only a piece that would come nearer than the best so far needs the cone tests.
                const Vec3 nearest =
                    CrowdGeometry::ClosestOnSegment(candidates[k], candidates[k + 1], preferred);
                const float distanceSq = (nearest - preferred).HorizontalLengthSq();
                if (!(distanceSq < bestDistanceSq)) {
                    continue;
                }
                const Vec3 middle = (candidates[k] + candidates[k + 1]) * 0.5f;
                bool permitted = true;
                for (std::size_t j = 0; j < count && permitted; ++j) {
                    permitted = j == i || !cones[j].Contains(middle, false);
                }
                if (permitted) {
                    bestDistanceSq = distanceSq;
                    best = nearest;
                }
            }
        }
    }
    AIMainCrowd* crowd = _agent->GetCrowdMain();
    if (crowd != nullptr) {
        timer.Lap(crowd->CutVOs);
    }
    // The behaviours never ask for more than the agent's top speed.
    const float speed = best.HorizontalLength();
    if (speed > _agent->GetMaxSpeed() && speed > 0.0f) {
        best = best * (_agent->GetMaxSpeed() / speed);
    }
    if (crowd != nullptr) {
        timer.Lap(crowd->AdjustDir);
    }
    return best;
}
