/*
 * Drives an NPC by velocity. PreUpdate reads the scene position and aims the preferred velocity at
 * the path follower's steering target. Update starts from that velocity, lets the behaviour chain
 * rewrite it, integrates it over dt, and pulls the result back onto the mesh. The agent also acts
 * as an obstacle for other agents, building a reciprocal cone whose apex blends both preferred
 * velocities by politeness. Behaviours form a singly linked chain owned through unique_ptr and
 * ordered by ascending priority. Init installs the avoidance behaviour and registers the agent in
 * the motion-field grid, and OnCrowdMeshChanged and PreUpdate with a target register it again.
 */
#include "aimain/crowd/VelocityAgent.h"

#include <algorithm>

#include "Core/NavMesh.h"
#include "aimain/crowd/AIMainCrowd.h"
#include "aimain/crowd/MotionFieldGrid.h"
#include "aimain/crowd/NPCPathFollower.h"
#include "aimain/crowd/ObstacleAvoidanceBehavior.h"
#include "aimain/crowd/ProfileTimer.h"
#include "aimain/crowd/VelocityObstacle.h"

using OrloMathLib::Vec3;

namespace {
constexpr int kAvoidancePriority = 100;
}

VelocityAgent::VelocityAgent(Core::I3DObject* object) : NPC(object) {}

VelocityAgent::~VelocityAgent() = default;

void VelocityAgent::Init() {
    NPC::Init();
    SetId(_npcIndex);
    _radius = 0.3f;
    _minRadius = 0.2f;
    _maxRadius = 0.4f;
    _radiusSquared = _radius * _radius;
    _politeness = 0.5f;
    // The range is read before the pointer is moved into the chain, because afterwards `avoidance`
    // is empty.
    auto avoidance = std::make_unique<ObstacleAvoidanceBehavior>(this, kAvoidancePriority, -1.0f);
    _avoidanceRange = avoidance->GetRange();
    SetBehavior(kAvoidancePriority, std::move(avoidance));
    if (AIMainCrowd* crowd = GetCrowdMain()) {
        if (MotionFieldGrid* grid = crowd->GetMotionFieldGrid()) {
            grid->Register(this);
        }
    }
}

NPCBehavior* VelocityAgent::GetBehavior(int priority) const {
    for (NPCBehavior* behavior = _behaviors.get(); behavior != nullptr; behavior = behavior->GetNext()) {
        if (behavior->_priority == priority) {
            return behavior;
        }
    }
    return nullptr;
}

void VelocityAgent::SetBehavior(int priority, std::unique_ptr<NPCBehavior> behavior) {
    std::unique_ptr<NPCBehavior>* link = &_behaviors;
    // The loop walks the owning links rather than the nodes, so a new node can also be spliced in
    // at the head. It stops at the first node whose priority is not below the new one.
    while (*link != nullptr && (*link)->_priority < priority) {
        link = &(*link)->_next;
    }
    std::unique_ptr<NPCBehavior> rest =
        *link != nullptr && (*link)->_priority == priority ? std::move((*link)->_next) : std::move(*link);
    if (behavior == nullptr) {
        *link = std::move(rest);
        return;
    }
    // The priority is stamped onto the node, so the node's own field always matches its place in
    // the chain.
    behavior->_priority = priority;
    behavior->_next = std::move(rest);
    *link = std::move(behavior);
}

void VelocityAgent::OnCrowdMeshChanged(Core::NavMesh* mesh) {
    NPC::OnCrowdMeshChanged(mesh);
    if (AIMainCrowd* crowd = GetCrowdMain(); crowd != nullptr && crowd->GetMotionFieldGrid() != nullptr) {
        crowd->GetMotionFieldGrid()->Register(this);
    }
}

void VelocityAgent::SetPoliteness(float politeness) {
    _politeness = std::clamp(politeness, 0.0f, 1.0f);
}

bool VelocityAgent::GetWeight(float* out) const {
    if (out != nullptr) {
        *out = 100.0f;
    }
    return true;
}

bool VelocityAgent::CreateVelocityObstacle(const VelocityAgent& agent, VelocityObstacle& out) const {
    const Vec3 offset = _position - agent.GetNPCPosition();
    if (offset.HorizontalLength() > agent.GetAvoidanceRange()) {
        return false;
    }
    const float pa = agent.GetPoliteness();
    const float pb = _politeness;
    const Vec3& va = agent.GetPreferredVelocity();
    const Vec3& vb = _preferredVelocity;
    // The weights cross over. If the asking agent has politeness 1 and this one 0, the apex is
    // this agent's velocity, so the asker does all the avoiding. With 0.5 each the apex is the
    // average of the two velocities, and with both at 0 it falls back to vb.
    const Vec3 apex = pa + pb > 0.0f ? (vb * pa + va * pb) / (pa + pb) : vb;
    // The sides are twice the asking agent's top speed long, and the combined radius is padded by
    // 5%.
    return VelocityObstacle::Build(apex, offset, 1.05f * (agent.GetRadius() + _radius),
                                   2.0f * agent.GetMaxSpeed(), out);
}

void VelocityAgent::PreUpdate(float dt) {
    if (!_initialized) {
        return;
    }
    _previousPosition = _position;
    _position = _object->GetRawPos();
    // The radius adapts at rate 0.05, told whether either avoidance flag is set.
    AdaptRadius(dt, 0.05f, (_motionFlags & (kAvoided | kAvoidedSoft)) != 0);
    for (NPCBehavior* behavior = _behaviors.get(); behavior != nullptr; behavior = behavior->GetNext()) {
        behavior->PreUpdate(dt);
    }
    NPCPathFollower* follower = GetNPCPathFollower();
    follower->FrameUpdate();
    Vec3 target;
    if (follower->GetSteeringTarget(target)) {
        const Vec3 toTarget = target - _position;
        _targetDistance = toTarget.Length();
        // The direction to the target is rescaled to the preferred speed, so a target 5 away gives
        // a vector of length 1.25 for any distance. Standing exactly on the target gives zero.
        _preferredVelocity = _targetDistance > 0.0f ? toTarget * (_preferredSpeed / _targetDistance) : Vec3();
        // The agent is re-registered on each frame with a target, so the grid sees its new
        // position.
        if (AIMainCrowd* crowd = GetCrowdMain(); crowd != nullptr && crowd->GetMotionFieldGrid() != nullptr) {
            crowd->GetMotionFieldGrid()->Register(this);
        }
    } else {
        _preferredVelocity = Vec3();
    }
    // The heading follows the preferred velocity, not the one the behaviours produce.
    _heading = _preferredVelocity;
}

bool VelocityAgent::Update(float dt) {
    if (!_initialized) {
        return false;
    }
    // With no preferred velocity the behaviours are not run and the agent stands.
    if (_preferredVelocity == Vec3()) {
        _velocity = Vec3();
        SetStanding();
        return true;
    }
    _velocity = _preferredVelocity;
    AIMainCrowd* crowd = GetCrowdMain();
    // The timer is idle when a crowd exists but is not timing, so Lap adds nothing. Without a
    // crowd, laps go to the local sink `unused`.
    ProfileTimer timer(crowd == nullptr || crowd->IsTimingNPC());
    for (NPCBehavior* behavior = _behaviors.get(); behavior != nullptr; behavior = behavior->GetNext()) {
        behavior->Update(dt);
    }
    float unused = 0.0f;
    timer.Lap(crowd != nullptr ? crowd->UpdateBehaviorTime : unused);
    const Vec3 before = _position;
    _position += _velocity * dt;
    // The behaviours know no walls: keep the agent on the mesh and its path follower on its polygon.
    NPCPathFollower* follower = GetNPCPathFollower();
    follower->PlaceOnMesh(_position);
    follower->ClampToCurrentPolygon(_position);
    // This is the displacement after clamping, so it reflects what the mesh allowed rather than
    // what the behaviours asked for.
    _desiredDirection = _position - before;
    WritePosition();
    // The comparison is made after clamping, so an agent pressed against a polygon edge with no
    // net move counts as standing and is not turned.
    if (!(_position == before)) {
        SetTransform(_position, _heading);
        SetWalking();
    } else {
        SetStanding();
    }
    // The second lap charges the move and the mesh clamping to UpdateResetTime.
    timer.Lap(crowd != nullptr ? crowd->UpdateResetTime : unused);
    ReportRegion();
    return true;
}
