/*
 * Adapts the path follower to a whale. Position and teleport go straight to the AIAgentWhale, and
 * the radius is twice its body radius. A node counts as reached when the horizontal distance to
 * its gate is within radius times the state's reach factor.
 */
#include "aimain/animals/WhalePathFollower.h"

#include "Core/NavEdge.h"
#include "aimain/animals/AIAgentWhale.h"

using OrloMathLib::Vec3;

namespace {

/// Gates shorter than this are measured from their first point.
constexpr float kShortestGate = 0.01f;

}  // namespace

WhalePathFollower::WhalePathFollower(Core::NavMesh* mesh, AIAgentWhale* whale)
    : PathFollower(mesh, kSearchTime, false), _whale(whale) {}

float WhalePathFollower::GetRadius() const {
    return 2.0f * _whale->bodyRadius;
}

float WhalePathFollower::GetPathWidth() const {
    return GetRadius();
}

float WhalePathFollower::GetPathDepth() const {
    return -AIAgentWhale::kMinWaterDepth;
}

Vec3 WhalePathFollower::GetPosition() const {
    return _whale->position;
}

void WhalePathFollower::Teleport(float x, float y, float z) {
    _whale->position = {x, y, z};
}

float WhalePathFollower::GetReachFactor() const {
    switch (state) {
        case kMoveThroughRegion:
        case kReached:
            // Heading for the entry into the next region (the walk tests it while "Reached").
            return 0.5f;
        case kMoveToGoal:
            // For a whale of bodyRadius 3 (radius 6), the reach is 3 while heading for a region
            // entry, 1.5 on the last goal and 0.75 on earlier goals.
            return goalIndex + 1 >= globalGoals.size() ? 0.25f : 0.125f;
        default:
            return 0.0f;
    }
}

float WhalePathFollower::GateDistanceSq(const Vec3& point, const Vec3& gateStart, const Vec3& gateEnd) {
    const OrloMathLib::Vec2 p = point.XZ();
    const OrloMathLib::Vec2 a = gateStart.XZ();
    const OrloMathLib::Vec2 gate = gateEnd.XZ() - a;
    const float lengthSq = gate.LengthSq();
    if (lengthSq < kShortestGate * kShortestGate) {
        return (p - a).LengthSq();
    }
    // Clamped projection onto the gate: gate (0,0)-(10,0) and point (12,3) give along 1.2, clamped
    // to 1, so the squared distance is 4 + 9 = 13.
    float along = (p - a).Dot(gate) / lengthSq;
    along = along < 0.0f ? 0.0f : (along > 1.0f ? 1.0f : along);
    return (p - (a + gate * along)).LengthSq();
}

bool WhalePathFollower::IsNodeReached() {
    if (currentNode == nullptr) {
        return false;
    }
    // Squares are compared so no square root is needed. With factor 0, only a point on the gate
    // counts.
    const float reach = GetRadius() * GetReachFactor();
    return GateDistanceSq(_whale->position, currentNode->GetStart(), currentNode->GetEnd()) <= reach * reach;
}
