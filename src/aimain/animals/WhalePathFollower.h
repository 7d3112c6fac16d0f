#pragma once
// The whale's path follower: the whale's position, twice its body radius, and its own goal test.

#include "aimain/PathFollower.h"

class AIAgentWhale;

/// Follows paths through water deep enough for a whale. A node counts as reached when the whale
/// comes within radius × k of its gate (horizontally): k = 0.5 while heading for a region entry,
/// 0.25 for the last global goal's nodes, 0.125 for other nodes, 0 otherwise.
class WhalePathFollower : public PathFollower {
public:
    /// Milliseconds a search may take per update.
    static constexpr float kSearchTime = 2.0f;

    WhalePathFollower(Core::NavMesh* mesh, AIAgentWhale* whale);

    bool IsNodeReached() override;
    void Teleport(float x, float y, float z) override;
    OrloMathLib::Vec3 GetPosition() const override;
    /// The radius: twice the whale's body radius.
    float GetPathWidth() const override;
    float GetPathDepth() const override;

    float GetRadius() const;
    /// The k of the current follower state (see the class comment).
    float GetReachFactor() const;
    /// Squared horizontal distance from a point to a gate: to its nearest point, or to its first
    /// point when the gate is shorter than 0.01.
    static float GateDistanceSq(const OrloMathLib::Vec3& point, const OrloMathLib::Vec3& gateStart,
                                const OrloMathLib::Vec3& gateEnd);

private:
    AIAgentWhale* _whale;  // not owned; the whale owns the follower
};
