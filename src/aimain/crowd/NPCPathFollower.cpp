#include "aimain/crowd/NPCPathFollower.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "Core/EngineClock.h"
#include "Core/EngineRandom.h"
#include "Core/NavEdge.h"
#include "Core/NavGeometry.h"
#include "Core/NavMesh.h"
#include "Core/NavPolygon.h"
#include "Core/Path.h"
#include "CustomEnums/PathFollowMode.h"
#include "aimain/crowd/AIMainCrowd.h"
#include "aimain/crowd/NPC.h"

using CustomEnums::PathFindState;
using CustomEnums::PathFollowMode;
using OrloMathLib::Vec3;

namespace {

bool HasProperEdge(const Core::NavEdge& node) {
    return !(node.GetStart() == node.GetEnd());
}

/// Left out of the inside margin: far above the rounding of the containment test at the mesh's
/// coordinates (hundreds of metres in floats, some 1e-5 m), so a point inside by the margin is inside
/// by that test too.
constexpr float kMarginSafety = 1e-3f;

}  // namespace

NPCPathFollower::NPCPathFollower(NPC* npc, Core::NavMesh* mesh, float searchBudget)
    : PathFollower(mesh, searchBudget, false), _npc(npc) {
    mode = static_cast<int>(PathFollowMode::Roam);
    ResetState();
}

void NPCPathFollower::ResetState() {
    state = kIdle;
    previousState = kIdle;
}

void NPCPathFollower::SetNavMesh(Core::NavMesh* mesh) {
    if (mesh == navMesh) {
        return;
    }
    navMesh = mesh;
    _knownUnreached = false;
    ClearCorridor();
    path->Reset();
    pathFindPending = false;
    startPolygon = nullptr;
    goalPolygon = nullptr;
    _groundPolygon = nullptr;
    _plannedPolygon = nullptr;
    if (state != kIdle && state != kStart) {
        SetState(kError);
    }
}

void NPCPathFollower::OnTeleported() {
    _knownUnreached = false;
    SetState(kIdle);
    goalIndex = 0;
    ClearCorridor();
    path->Reset();
    _plannedPolygon = nullptr;
    startPolygon = nullptr;
    _groundPolygon = nullptr;
    PlaceOnMesh(_npc->GetPosition());
}

Vec3 NPCPathFollower::GetPosition() const {
    return _npc->GetPosition();
}

float NPCPathFollower::GetPathWidth() const {
    return 2.0f * _npc->GetMinRadius();
}

float NPCPathFollower::GetPathHeight() const {
    return _npc->GetHeight();
}

void NPCPathFollower::Teleport(float x, float y, float z) {
    _npc->Teleport(Vec3(x, y, z));
    _lastTestedPosition = Vec3();
    _pendingTestedPosition = Vec3();
}

int NPCPathFollower::OnImportChunk(CoreFramework::DataChunk* chunk) {
    // New stored state is a new walk.
    _finished = false;
    _plannedPolygon = nullptr;
    return PathFollower::OnImportChunk(chunk);
}

void NPCPathFollower::FrameUpdate() {
    _lastTestedPosition = _pendingTestedPosition;
    _knownUnreached = false;
    Update();
    if (state != kMoveThroughRegion) {
        return;
    }
    // The steering target near the edge and the corridor check read the node after the current one,
    // which lies on lines of its own: asked for now, it arrives while the avoidance runs.
    const std::vector<Core::NavEdge>& nodes = path->GetNodes();
    const std::size_t next = path->GetCursor() + 1;
    if (next < nodes.size()) {
        const char* first = reinterpret_cast<const char*>(&nodes[next]);
        __builtin_prefetch(first);
        __builtin_prefetch(first + sizeof(Core::NavEdge) - 1);
    }
}

Core::NavPolygon* NPCPathFollower::Track(Core::NavPolygon* from, const Vec3& point,
                                         bool straightUnder) const {
    if (from != nullptr) {
        if (Core::NavMesh::IsPointInPolygon(point, from)) {
            return from;
        }
        for (Core::NavPolygon* neighbour : from->GetNeighbours()) {
            if (Core::NavMesh::IsPointInPolygon(point, neighbour)) {
                return neighbour;
            }
        }
    }
    if (navMesh == nullptr) {
        return nullptr;
    }
    return straightUnder ? navMesh->PointToTriangle(point) : navMesh->FindPolygon(point, -1.0f);
}

bool NPCPathFollower::IsWellInside(const InsideMargin* inside, const Vec3& point) const {
    if (inside == nullptr || inside->polygon == nullptr || inside->polygon != startPolygon) {
        return false;
    }
    const float dx = point.x - inside->x;
    const float dz = point.z - inside->z;
    return dx * dx + dz * dz < inside->margin * inside->margin;
}

void NPCPathFollower::MeasureInsideMargin(InsideMargin& inside, const Vec3& point) const {
    inside.polygon = nullptr;
    const std::vector<Vec3>& corners = startPolygon->GetVertices();
    float nearest = FLT_MAX;
    for (std::size_t i = 0, previous = corners.size() - 1; i < corners.size(); previous = i++) {
        // Corners run clockwise seen from above: inside, the cross product is negative.
        const float depth = -Core::NavGeometry::CrossXZ(corners[previous], corners[i], point);
        const float length = Core::NavGeometry::DistanceXZ(corners[previous], corners[i]);
        if (length > 0.0f) {
            nearest = std::min(nearest, depth / length);
        }
    }
    if (nearest < FLT_MAX && nearest > kMarginSafety) {
        inside.polygon = startPolygon;
        inside.x = point.x;
        inside.z = point.z;
        inside.margin = nearest - kMarginSafety;
    }
}

bool NPCPathFollower::PlaceOnMesh(const Vec3& position, InsideMargin* inside) {
    // Most moves stay well inside the polygon they started in: no polygon test is needed for them.
    if (IsWellInside(inside, position)) {
        if (_groundPolygon != startPolygon) {
            _groundPolygon = Track(_groundPolygon != nullptr ? _groundPolygon : startPolygon, position, true);
        }
        return true;
    }
    Core::NavPolygon* polygon = Track(startPolygon, position, false);
    if (polygon == nullptr) {
        return false;
    }
    if (polygon != startPolygon) {
        _knownUnreached = false;
    }
    startPolygon = polygon;
    if (inside != nullptr) {
        MeasureInsideMargin(*inside, position);
    }
    // The ground polygon is most often the same one, which was just found to hold the position.
    if (_groundPolygon != polygon) {
        _groundPolygon = Track(_groundPolygon != nullptr ? _groundPolygon : polygon, position, true);
    }
    return true;
}

bool NPCPathFollower::ClampToCurrentPolygon(Vec3& position, const InsideMargin* inside) const {
    if (IsWellInside(inside, position)) {
        position.y = startPolygon->GetHeightAt(position.x, position.z);
        return true;
    }
    return navMesh != nullptr && navMesh->ClampToTriangle(position, startPolygon);
}

void NPCPathFollower::SetWaitTimes(float min, float max) {
    if (min >= 0.0f && (min < _waitMax || _waitMax <= 0.0f)) {
        _waitMin = min;
    }
    if (max >= 0.0f && (max > _waitMin || _waitMin <= 0.0f)) {
        _waitMax = max;
    }
}

void NPCPathFollower::RequestPath() {
    if (_finished) {
        return;
    }
    if (mode == static_cast<int>(PathFollowMode::Roam) && globalGoals.empty()) {
        RandomGoalPoint();
    }
    if (goalIndex >= globalGoals.size()) {
        // Nothing to walk to (a roaming NPC on a crowd without walkable regions stays put).
        currentNode = nullptr;
        if (state != kStart) {
            SetState(kStart);
        }
        return;
    }
    if (startPolygon == nullptr) {
        PlaceOnMesh(_npc->GetPosition());
    }
    if (!pathFindPending) {
        goalPolygon = FindPolygonOf(globalGoals[goalIndex]);
    }
    _plannedPolygon = nullptr;
    PathFollower::OnPathFind();
    if (state == kMoveThroughRegion || pathFindPending) {
        _pathFindFailures = 0;
    }
}

void NPCPathFollower::OnPathFind() {
    if (state == kIdle) {
        OnIdle();
    } else {
        RequestPath();
    }
}

void NPCPathFollower::OnInvalidStart() {
    _npc->Reset();
    SetState(kError);
    if (++_pathFindFailures < kMaxStartFailures) {
        return;
    }
    _pathFindFailures = 0;
    if (mode != static_cast<int>(PathFollowMode::Roam)) {
        return;
    }
    if (AIMainCrowd* crowd = _npc->GetCrowdMain()) {
        if (const auto point = crowd->GetRandomWalkablePoint(_npc->GetMinRadius())) {
            _npc->Teleport(*point);
        }
    }
}

void NPCPathFollower::OnUnreachableGoal() {
    _pathFindFailures = 0;
    if (mode == static_cast<int>(PathFollowMode::Roam)) {
        ClearGoals();
        RandomGoalPoint();
    } else if (!globalGoals.empty()) {
        goalIndex = goalIndex + 1 < globalGoals.size() ? goalIndex + 1 : 0;
    }
    SetState(kError);
}

void NPCPathFollower::OnMoveThroughRegion() {
    if (regionIndex >= regions.size()) {
        SetState(kError);
        return;
    }
    // The mesh is always optimised here, so no polygon needs preparing before a plan.
    _replan = false;
    const Core::NavEdge& target = *regions[regionIndex];
    // Entering the polygon the current node leads into is the plan going as planned: it holds, and the
    // node counts as passed below. Only a step off the planned chain asks for a new plan.
    if (startPolygon != nullptr && startPolygon != _plannedPolygon && _plannedPolygon != nullptr &&
        currentNode != nullptr && currentNode->GetPolygon() == startPolygon &&
        Core::NavMesh::ListContainsPoly(path->GetPolygons(), startPolygon)) {
        _plannedPolygon = startPolygon;
    }
    if (startPolygon != nullptr && startPolygon != _plannedPolygon) {
        path->SetParameters(_npc->GetPosition(), target.GetPoint(), startPolygon, target.GetPolygon(),
                            GetPathWidth(), GetPathHeight(), GetPathDepth(), searchTime);
        const PathFindState result = navMesh->FindPathInPolygon(startPolygon, path.get());
        if (result != PathFindState::OK) {
            _plannedPolygon = nullptr;
            currentNode = nullptr;
            SetState(kError);
            return;
        }
        _plannedPolygon = startPolygon;
    }
    Core::NavEdge* node = nullptr;
    if (!path->GetNextNavNode(node)) {
        SetState(kMoveToGoal);
        OnMoveToGoal();
        return;
    }
    currentNode = node;
    if (!IsTargetReached()) {
        return;
    }
    while (path->HasNext()) {
        path->GetNextNavNode(node);
        currentNode = node;
        if (!IsTargetReached()) {
            return;
        }
    }
    currentNode = nullptr;
    SetState(kMoveToGoal);
}

void NPCPathFollower::OnMoveToGoal() {
    if (regionIndex >= regions.size()) {
        currentNode = nullptr;
        SetState(kIdle);
        return;
    }
    currentNode = regions[regionIndex].get();
    _replan = true;
    if (!IsTargetReached()) {
        return;
    }
    ++regionIndex;
    _plannedPolygon = nullptr;
    if (regionIndex >= regions.size()) {
        // The goal is reached: the wait begins.
        currentNode = nullptr;
        SetState(kIdle);
    } else {
        SetState(kPathFind);
    }
}

void NPCPathFollower::OnIdle() {
    currentNode = nullptr;
    if (previousState != kIdle) {
        if (_waitMin <= 0.0f && _waitMax <= 0.0f) {
            SetState(kReached);
            OnReached();
            return;
        }
        if (_waitMin > 0.0f && _waitMax > 0.0f) {
            _waitDuration = _waitMin + (_waitMax - _waitMin) *
                                           static_cast<float>(Core::EngineRandom::Next()) /
                                           static_cast<float>(Core::EngineRandom::kMax);
        } else {
            _waitDuration = std::max(_waitMin, _waitMax);
        }
        _waiting = true;
        _waitStart = Core::EngineClock::QueryPerformanceCounter();
        SetState(kIdle);
        _npc->OnPathFollowerEvent();
        return;
    }
    const double elapsedMs = static_cast<double>(Core::EngineClock::QueryPerformanceCounter() - _waitStart) *
                             1000.0 / static_cast<double>(Core::EngineClock::QueryPerformanceFrequency());
    if (elapsedMs > _waitDuration) {
        const bool waited = _waiting;
        _waiting = false;
        SetState(kReached);
        if (waited) {
            _npc->OnPathFollowerEvent();
        }
    }
}

void NPCPathFollower::OnReached() {
    _waiting = false;
    ClearCorridor();
    _plannedPolygon = nullptr;
    SetState(kStart);
    if (goalIndex + 1 < globalGoals.size()) {
        ++goalIndex;
        return;
    }
    ApplyMode();
}

void NPCPathFollower::RandomGoalPoint() {
    AIMainCrowd* crowd = _npc->GetCrowdMain();
    if (crowd == nullptr) {
        return;
    }
    // Listed destinations are never filled in this system, so roaming always draws a point.
    if (const auto point = crowd->GetRandomWalkablePoint(_npc->GetMinRadius())) {
        globalGoals.push_back(*point);
        goalPolygon = nullptr;
    }
}

void NPCPathFollower::OnPatrol() {
    if (globalGoals.size() < 2) {
        return;
    }
    const Vec3 first = globalGoals[0];
    Teleport(first.x, first.y, first.z);
    goalIndex = 1;
    SetState(kStart);
}

void NPCPathFollower::OnWait() {
    _finished = true;
    SetState(kStart);
}

void NPCPathFollower::OnDisappear() {
    // An NPC cannot take itself out of its main: it stays at its last goal as with "Wait".
    OnWait();
}

bool NPCPathFollower::IsTargetReached() {
    const bool reached = TestReach();
    _knownUnreached = !reached;
    return reached;
}

bool NPCPathFollower::TestReach() {
    const Vec3& position = _npc->GetPosition();
    _pendingTestedPosition = position;
    if (currentNode == nullptr || _lastTestedPosition == Vec3() || _lastTestedPosition == position) {
        return false;
    }
    const Core::NavEdge& node = *currentNode;
    if (HasProperEdge(node) && navMesh != nullptr && navMesh->IsOptimized()) {
        const Vec3 along = node.GetEnd() - node.GetStart();
        const float length = along.Length();
        const float shrink = std::min(0.5f * _npc->GetMinRadius(), 0.49f * length);
        const Vec3 unit = length > 0.0f ? along / length : Vec3();
        if (Core::NavMesh::Intersection3D(_lastTestedPosition, position, node.GetStart() + unit * shrink,
                                          node.GetEnd() - unit * shrink)) {
            return true;
        }
        // A crossing that happened before this node became the target still counts.
        if (node.GetPolygon() == nullptr) {
            return false;
        }
        if (node.GetPolygon() == startPolygon) {
            return true;
        }
        // So does standing beyond the edge, within its span, on the side of the polygon it leads into:
        // an NPC that came round the edge's end never steps across it, and heading back to the edge
        // and across it again only turns it round and round.
        const Vec3 toCentre = node.GetPolygon()->GetCentre() - node.GetStart();
        const Vec3 toNPC = position - node.GetStart();
        const float centreSide = along.x * toCentre.z - along.z * toCentre.x;
        const float npcSide = along.x * toNPC.z - along.z * toNPC.x;
        const float t = (toNPC.x * along.x + toNPC.z * along.z) / (length * length);
        return centreSide * npcSide > 0.0f && t >= 0.0f && t <= 1.0f;
    }
    return (node.GetPoint() - position).LengthSq() <= _npc->GetRadiusSquared();
}

Vec3 NPCPathFollower::PointAfterCurrentNode() const {
    const std::vector<Core::NavEdge>& nodes = path->GetNodes();
    const std::size_t next = path->GetCursor() + 1;
    if (state == kMoveThroughRegion && next < nodes.size()) {
        return ClearOfEnds(nodes[next]);
    }
    if (state == kMoveThroughRegion && regionIndex < regions.size()) {
        return ClearOfEnds(*regions[regionIndex]);
    }
    return goalIndex < globalGoals.size() ? globalGoals[goalIndex] : _npc->GetPosition();
}

Vec3 NPCPathFollower::ClearOfEnds(const Core::NavEdge& node) const {
    const Vec3& point = node.GetPoint();
    if (!HasProperEdge(node)) {
        return point;
    }
    const Vec3 along = node.GetEnd() - node.GetStart();
    const float lengthSq = along.HorizontalLengthSq();
    if (lengthSq <= 0.0f) {
        return point;
    }
    // Paths are planned for the smallest disc; the NPC's own may be wider, and an end of the edge is
    // often a wall's corner.
    const float margin = std::min(_npc->GetRadius() / std::sqrt(lengthSq), 0.5f);
    const float t = ((point - node.GetStart()).XZ()).Dot(along.XZ()) / lengthSq;
    const float clamped = std::clamp(t, margin, 1.0f - margin);
    return clamped == t ? point : node.GetStart() + along * clamped;
}

bool NPCPathFollower::CrossesNodeInside(const Vec3& from, const Vec3& to) const {
    const Vec3 along = currentNode->GetEnd() - currentNode->GetStart();
    const float length = along.Length();
    // The same ends as the reach test: a crossing there counts as passing the node.
    const float margin = 0.5f * _npc->GetMinRadius();
    if (length <= 2.0f * margin) {
        return false;
    }
    const Vec3 unit = along / length;
    return Core::NavMesh::Intersection3D(from, to, currentNode->GetStart() + unit * margin,
                                         currentNode->GetEnd() - unit * margin);
}

Vec3 NPCPathFollower::AcrossNode(const Vec3& at, const Vec3& fallback) const {
    const Core::NavPolygon* entered = currentNode->GetPolygon();
    const Vec3 along = currentNode->GetEnd() - currentNode->GetStart();
    Vec3 across = Vec3(-along.z, 0.0f, along.x).Normalized();
    if (entered == nullptr || across.LengthSq() == 0.0f) {
        return fallback * 10.0f;
    }
    if ((entered->GetCentre() - at).Dot(across) < 0.0f) {
        across = -across;
    }
    return across;
}

bool NPCPathFollower::GetSteeringTarget(Vec3& out) {
    if (currentNode == nullptr) {
        return false;
    }
    const Vec3& position = _npc->GetPosition();
    // Going on past the node along the NPC's way; a standing NPC has no way yet, so the way is
    // toward the point after the node.
    Vec3 onward = _npc->GetDesiredDirection();
    if (onward.LengthSq() < 1e-12f) {
        onward = (PointAfterCurrentNode() - position).Normalized() * 0.1f;
    }
    // The frame's update has just found the node not reached from here: that answer stands.
    const bool tested = _knownUnreached && _pendingTestedPosition == position;
    if (!tested && IsTargetReached()) {
        out = position + onward * 100.0f;
        return true;
    }
    if (HasProperEdge(*currentNode)) {
        const Vec3 closest = Core::NavMesh::GetClosestPoint(position, *currentNode);
        if ((closest - position).LengthSq() <= _npc->GetRadiusSquared()) {
            // At the edge: on to the point after the node when the way there crosses the edge well
            // inside its ends; else straight across it into the polygon the node leads into. Going on
            // along the last step slides an NPC that reached the edge walking along it to its end, into
            // the wall; going across near an end where the polygons fan out round a wall's corner
            // leaves the thin polygon beyond the edge, into the wall.
            const Vec3 after = PointAfterCurrentNode();
            if (CrossesNodeInside(position, after)) {
                out = after;
                return true;
            }
            out = closest + AcrossNode(closest, onward);
            return true;
        }
    }
    out = ClearOfEnds(*currentNode);
    return true;
}

void NPCPathFollower::CheckCorridor(const Vec3& direction) {
    if (state != kMoveThroughRegion || currentNode == nullptr || !HasProperEdge(*currentNode)) {
        return;
    }
    const Vec3& position = _npc->GetPosition();
    Vec3 far;
    if ((_npc->GetMotionFlags() & (NPC::kWallLeft | NPC::kWallRight | NPC::kAvoided)) != 0) {
        far = position + direction * 1000.0f;
    } else {
        const std::vector<Core::NavEdge>& nodes = path->GetNodes();
        const std::size_t next = path->GetCursor() + 1;
        if (next < nodes.size()) {
            far = nodes[next].GetPoint();
        } else if (!regions.empty()) {
            far = regions.back()->GetPoint();
        } else {
            return;
        }
    }
    const Vec3 a = currentNode->GetStart();
    const Vec3 b = currentNode->GetEnd();
    const Vec3 along = b - a;
    Vec3 hit;
    if (!Core::NavMesh::Intersection3D(position, far, a - along * 1000.0f, b + along * 1000.0f, &hit,
                                       100.0f)) {
        return;
    }
    // Where the way crosses the edge, when that is at least the NPC's radius inside the edge's ends. A
    // crossing beyond an end passes a wall's corner: the node keeps its point, which clears the corner.
    const float lengthSq = along.HorizontalLengthSq();
    if (lengthSq <= 0.0f) {
        return;
    }
    const float length = std::sqrt(lengthSq);
    const float margin = std::min(_npc->GetRadius() / length, 0.5f);
    const float t = ((hit - a).XZ()).Dot(along.XZ()) / lengthSq;
    if (t >= margin && t <= 1.0f - margin) {
        currentNode->SetPoint(a + along * t);
    }
}
