#include "aimain/animals/AIAgentWhale.h"

#include <algorithm>
#include <cmath>

#include "Core/CoreEngine.h"
#include "Core/NavMesh.h"
#include "Core/NavPolygon.h"
#include "Core/StaticMeshEntity.h"
#include "CoreHarbor/Buoy.h"
#include "CoreHarbor/Ship.h"
#include "CustomEnums/PathFollowMode.h"
#include "aimain/AIMain.h"
#include "aimain/animals/Breaching.h"
#include "aimain/animals/Fleeing.h"
#include "aimain/animals/Swimming.h"
#include "aimain/animals/SwimmingToDepth.h"
#include "aimain/animals/WhalePathFollower.h"
#include "coreframework/serializer/TDataChunkPtr.h"

using OrloMathLib::Vec2;
using OrloMathLib::Vec3;

namespace {

/// A steering target nearer than this is pushed this much further along the heading.
constexpr float kSteeringLead = 100.0f;
/// Share of the new velocity blended into the old one each update (not while fleeing).
constexpr float kVelocityBlend = 0.1f;
/// Wander circle: radius, distance ahead, jitter per update, and the weight of the wander term.
constexpr float kWanderRadius = 5.0f;
constexpr float kWanderDistance = 15.0f;
constexpr float kWanderJitter = 2.0f;
constexpr float kWanderWeight = 0.001f;
/// The detection zone reaches this far ahead, and as far again at full speed.
constexpr float kDetectionLength = 30.0f;
/// A dive that ended this close above the cruising height counts as arrived.
constexpr float kCruiseTolerance = 0.5f;
/// A whale higher than this above its cruising height dives back down.
constexpr float kAboveCruise = 1.0f;
/// Longest dive back to depth.
constexpr float kLongestDive = 60.0f;
/// Vertical steps never jump a surface band (0.2 m wide) at long frames.
constexpr float kLongestVerticalStep = 0.1f;
constexpr float kNoVessel = 3.4e38f;

float RandomClamped() {
    return AIAgentWhale::RandFraction() * 2.0f - 1.0f;
}

}  // namespace

AIAgentWhale::AIAgentWhale(Core::I3DObject* object)
    : AnimalAgent<AIAgentWhale>(object, WhaleStates::Swimming::Instance()) {}

AIAgentWhale::~AIAgentWhale() {
    delete _pathFollower;
}

void AIAgentWhale::Init() {
    if (_object != nullptr) {
        position = _object->GetRawPos();
    }
    AIMain<AIAgentWhale>* main = GetAIMain();
    if (main != nullptr) {
        // Whales of one main look for obstacles in turns, not all in the same frame.
        _obstacleRefreshIn =
            kObstacleRefreshSeconds * static_cast<float>(main->GetAgentsCount() % 10) / 10.0f;
    }
    if (_pathFollower == nullptr && main != nullptr && main->GetNavMesh() != nullptr) {
        _pathFollower = new WhalePathFollower(main->GetNavMesh(), this);
        _pathFollower->SetMode(static_cast<int>(CustomEnums::PathFollowMode::Roam));
    }
    RegisterSerializedState();
}

WhalePathFollower* AIAgentWhale::GetWhalePathFollower() const {
    return static_cast<WhalePathFollower*>(_pathFollower);
}

void AIAgentWhale::RegisterSerializedState() {
    using CoreFramework::DataChunk;
    using CoreFramework::TDataChunkPtr;
    AddStateChunk(
        new TDataChunkPtr<bool>("IgnoreThreats", &ignoreThreats, false, DataChunk::kFlagAlwaysWrite));
    AddStateChunk(new TDataChunkPtr<float>("CruiseSpeed", &cruiseSpeed, 1.25f, DataChunk::kFlagAlwaysWrite));
    if (_pathFollower != nullptr) {
        _stateSerializer.AddChild(_pathFollower->GetSerializer());
    }
}

int AIAgentWhale::Import(int serializerFlag, std::string& input) {
    const int result = AnimalAgent<AIAgentWhale>::Import(serializerFlag, input);
    speed = std::min(speed, cruiseSpeed);
    return result;
}

float AIAgentWhale::GetFloorHeight() const {
    float floor = seaLevel + kMaxDiveDepth;
    if (_waterDepth >= 0.0f) {
        floor = std::max(floor, -_waterDepth + kBedClearance);
    }
    return std::min(floor, seaLevel + kCruiseDepth);
}

float AIAgentWhale::GetCruiseHeight() const {
    return std::max(seaLevel + kCruiseDepth, GetFloorHeight());
}

bool AIAgentWhale::SpeedUp() {
    if (speed >= cruiseSpeed) {
        return true;
    }
    if (Rand() % 5 == 0) {
        speed = cruiseSpeed;
    }
    return false;
}

bool AIAgentWhale::SlowDown() {
    if (speed <= 0.0f) {
        return true;
    }
    if (Rand() % 5 == 0) {
        speed = std::max(0.0f, speed - 0.1f);
    }
    return false;
}

void AIAgentWhale::Prepare(float dt) {
    frameTime = dt;
    if (_object != nullptr) {
        position = _object->GetRawPos();
    }
    seaLevel = WaterHeightAt(position);
    if (fleeing) {
        return;
    }
    // Dives to depth and breaches are entered here: no state leads into them.
    if (_currentState == WhaleStates::Swimming::Instance()) {
        if (position.y > GetCruiseHeight() + kAboveCruise) {
            ChangeState(WhaleStates::SwimmingToDepth::Instance());
        } else if (stateTime > 10.0f &&
                   static_cast<float>(Rand()) <
                       static_cast<float>(Core::EngineRandom::kMax) * dt / kBreachIntervalSeconds) {
            ChangeState(WhaleStates::Breaching::Instance());
        }
    } else if (_currentState == WhaleStates::SwimmingToDepth::Instance()) {
        if (position.y <= GetCruiseHeight() + kCruiseTolerance || stateTime > kLongestDive) {
            ChangeState(WhaleStates::Swimming::Instance());
        }
    }
}

bool AIAgentWhale::Update(float dt) {
    frameTime = dt;
    stateTime += dt;
    if (_pathFollower != nullptr) {
        if (_pathFollower->GetState() == PathFollower::kStart && _pathFollower->GetGlobalGoals().empty()) {
            // Without goals of its own (none stored, none given) a roaming whale draws one in deep water.
            _pathFollower->StartPath(0, nullptr);
        }
        _pathFollower->Update();
    }
    Move(dt);
    CheckObstacles(dt);
    ExecuteState();
    WritePose();
    return true;
}

Vec3 AIAgentWhale::GetPathTarget() const {
    if (_pathFollower != nullptr) {
        if (const Core::NavEdge* node = _pathFollower->GetCurrentPathNode()) {
            return node->GetPoint();
        }
    }
    return position + _heading * kSteeringLead;
}

Vec3 AIAgentWhale::Wander() {
    _wanderTarget += Vec2{RandomClamped() * kWanderJitter, RandomClamped() * kWanderJitter};
    _wanderTarget = _wanderTarget.Normalized() * kWanderRadius;
    // Local (ahead, port) to world: ahead is the heading, port is the heading turned a quarter left.
    const Vec3 side{-_heading.z, 0.0f, _heading.x};
    return _heading * (kWanderDistance + _wanderTarget.x) + side * _wanderTarget.y;
}

void AIAgentWhale::Move(float dt) {
    if (dt <= 0.0f) {
        return;
    }
    Vec3 horizontal;
    if (speed > 0.0f) {
        // A fleeing whale leaves its path and swims straight away from the ship, at its best speed.
        Vec3 target = fleeing && _hasThreat ? position + _awayFromThreat * kSteeringLead : GetPathTarget();
        target += _avoidance;
        target.y = position.y;
        if ((target - position).HorizontalLength() < kSteeringLead) {
            target += _heading * kSteeringLead;
        }
        Vec3 toTarget = target - position;
        toTarget.y = 0.0f;
        const float length = toTarget.Length();
        const float swimSpeed = fleeing ? std::max(speed, maxSpeed) : speed;
        const float stepLength = length > swimSpeed * dt ? swimSpeed * dt : cruiseSpeed * dt;
        const Vec3 desired = length > 0.0f ? toTarget * (stepLength / length / dt) : Vec3{};
        Vec3 previous = _velocity;
        previous.y = 0.0f;
        horizontal = fleeing ? desired : previous + (desired - previous) * kVelocityBlend;
        horizontal += Wander() * kWanderWeight;
    }
    // Rise and dive requests aim 5 m above or below, met at the whale's vertical speed; a stopped
    // whale still floats up or sinks.
    float vertical = 0.0f;
    const float verticalStep = std::min(kVerticalSpeed * dt, kLongestVerticalStep);
    if (rise && !dive) {
        vertical = std::min(verticalStep, std::max(0.0f, seaLevel - 1.0f - position.y));
    } else if (dive && !rise) {
        vertical = -std::min(verticalStep, std::max(0.0f, position.y - GetFloorHeight()));
    }
    // The requests hold for one update: the states ask again at every update they want to move on.
    rise = false;
    dive = false;
    _velocity = {horizontal.x, vertical / dt, horizontal.z};
    Vec3 next = position + horizontal * dt;
    next.y = position.y + vertical;
    if (!KeepToDeepWater(next)) {
        // Shallows ahead: stay, and turn back towards the way the path leads.
        next.x = position.x;
        next.z = position.z;
        _velocity.x = -_velocity.x;
        _velocity.z = -_velocity.z;
    }
    position = next;
    if (_velocity.HorizontalLengthSq() > 1e-6f) {
        _heading = Vec3{_velocity.x, 0.0f, _velocity.z}.Normalized();
    }
}

bool AIAgentWhale::IsDeepEnough(const Core::NavPolygon* polygon) const {
    return polygon != nullptr && (polygon->GetDepth() < 0.0f || polygon->GetDepth() >= kMinWaterDepth);
}

bool AIAgentWhale::KeepToDeepWater(const Vec3& next) {
    AIMain<AIAgentWhale>* main = GetAIMain();
    const Core::NavMesh* mesh = main != nullptr ? main->GetNavMesh() : nullptr;
    if (mesh == nullptr) {
        return true;
    }
    // Most steps stay in the polygon of the last one or move into a neighbour.
    const Core::NavPolygon* found = nullptr;
    if (_polygonSerial != mesh->GetSerial()) {
        // A reloaded mesh has new polygons.
        _polygon = nullptr;
        _polygonSerial = mesh->GetSerial();
    }
    if (_polygon != nullptr) {
        if (Core::NavMesh::IsPointInPolygon(next, _polygon)) {
            found = _polygon;
        } else {
            for (const Core::NavPolygon* neighbour : _polygon->GetNeighbours()) {
                if (Core::NavMesh::IsPointInPolygon(next, neighbour)) {
                    found = neighbour;
                    break;
                }
            }
        }
    }
    if (found == nullptr) {
        found = mesh->FindPolygonAtDepth(next, -kMinWaterDepth);
    }
    if (!IsDeepEnough(found)) {
        // A whale placed in the shallows may still swim out of them.
        return _polygon == nullptr || !IsDeepEnough(_polygon);
    }
    _polygon = found;
    _waterDepth = found->GetDepth();
    return true;
}

void AIAgentWhale::RefreshObstacles() {
    _obstacles.clear();
    std::vector<Core::StaticMeshEntity*> entities;
    const Vec2 centre = position.XZ();
    Core::CoreEngine::Instance().GetStaticMeshEntitiesInBox(
        centre - Vec2{kObstacleQueryHalfSize, kObstacleQueryHalfSize},
        centre + Vec2{kObstacleQueryHalfSize, kObstacleQueryHalfSize}, entities);
    for (Core::StaticMeshEntity* entity : entities) {
        const bool isShip = dynamic_cast<CoreHarbor::Ship*>(entity) != nullptr;
        if (!isShip && entity->GetName() != "Iceberg" && dynamic_cast<CoreHarbor::Buoy*>(entity) == nullptr) {
            continue;
        }
        const Core::BoundingBox box = entity->GetBB(Core::MeshType::Default, true);
        const float radius = 0.5f * std::max(box.max.x - box.min.x, box.max.z - box.min.z);
        _obstacles.push_back({entity, isShip, radius});
    }
}

void AIAgentWhale::ForgetObject(const Core::I3DObject* object) {
    std::erase_if(_obstacles, [object](const Obstacle& obstacle) {
        return static_cast<const Core::I3DObject*>(obstacle.entity) == object;
    });
}

void AIAgentWhale::CheckObstacles(float dt) {
    _obstacleRefreshIn -= dt;
    if (_obstacleRefreshIn <= 0.0f) {
        RefreshObstacles();
        _obstacleRefreshIn = kObstacleRefreshSeconds;
    }
    const Vec3 side{-_heading.z, 0.0f, _heading.x};
    const bool wasFleeing = _currentState == WhaleStates::Fleeing::Instance();
    const float swimSpeed = fleeing ? std::max(speed, maxSpeed) : speed;
    const float reach =
        kDetectionLength + kDetectionLength * (maxSpeed > 0.0f ? swimSpeed / maxSpeed : 0.0f) + bodyRadius;
    bool threat = false;
    float nearestThreat = kNoVessel;
    float nearestAhead = kNoVessel;
    _hasThreat = false;
    _avoidance = {};
    _nearestVesselDistance = kNoVessel;
    for (const Obstacle& obstacle : _obstacles) {
        Vec3 offset = obstacle.entity->GetRawPos() - position;
        offset.y = 0.0f;
        const float distance = offset.Length();
        if (obstacle.isShip) {
            _nearestVesselDistance = std::min(_nearestVesselDistance, distance);
        }
        const float ahead = offset.Dot(_heading);
        const float lateral = offset.Dot(side);
        const float halfWidth = bodyRadius + obstacle.radius;
        const bool inZone =
            ahead >= -obstacle.radius && ahead <= reach + obstacle.radius && std::fabs(lateral) <= halfWidth;
        // A fleeing whale keeps an eye on every side: the flight lasts until the ship is farther than
        // the zone reaches at its far corners.
        const float farCorner = reach + obstacle.radius;
        const bool inReach = distance * distance <= farCorner * farCorner + halfWidth * halfWidth;
        if (obstacle.isShip && !ignoreThreats && (inZone || (wasFleeing && inReach))) {
            threat = true;
            if (distance < nearestThreat && distance > 0.0f) {
                nearestThreat = distance;
                _awayFromThreat = -offset / distance;
                _hasThreat = true;
            }
        }
        if (inZone && ahead < nearestAhead) {
            // Push sideways away from the nearest one ahead, harder the closer it is.
            nearestAhead = ahead;
            const float away = lateral >= 0.0f ? -1.0f : 1.0f;
            const float urgency = 1.0f + (reach - std::max(ahead, 0.0f)) / reach;
            _avoidance = side * (away * (halfWidth - std::fabs(lateral)) * urgency);
        }
    }
    fleeing = threat;
    if (threat && !wasFleeing) {
        ChangeState(WhaleStates::Fleeing::Instance());
    } else if (!threat && wasFleeing) {
        ChangeState(WhaleStates::Swimming::Instance());
    }
}

void AIAgentWhale::WritePose() {
    if (_object == nullptr) {
        return;
    }
    _object->SetPos(OrloMathLib::Vec3d(position));
    const float yaw = std::atan2(-_heading.x, _heading.z);
    // Level unless rising or diving.
    const float pitch =
        _velocity.y == 0.0f ? 0.0f : std::atan2(_velocity.y, std::max(_velocity.HorizontalLength(), 0.5f));
    const Vec3 angles = _object->GetRotYPR();
    _object->SetRotXYZ({pitch, yaw, angles.z});
}
