#pragma once
// The path follower of a crowd NPC: path requests for a walking person, corridor walking, waits.

#include <cstdint>

#include "aimain/PathFollower.h"

class NPC;

/// Takes an NPC through its goals: a corridor of regions per goal, a polygon path toward the next
/// crossing (planned again whenever the NPC enters another polygon), a wait at each reached goal, and
/// random walkable goals while roaming. Tracks the polygon under the NPC.
class NPCPathFollower : public PathFollower {
public:
    /// Start failures in a row after which a roaming NPC is moved to a random walkable point.
    static constexpr int kMaxStartFailures = 5;

    NPCPathFollower(NPC* npc, Core::NavMesh* mesh, float searchBudget);

    /// One frame: the position of the last frame's reach tests becomes the reference of this frame's
    /// tests, then the handler of the current state runs.
    void FrameUpdate();

    bool IsNodeReached() override { return IsTargetReached(); }
    /// Whether the NPC has got to the current node: it crossed the node's edge since the last frame
    /// (or stands in the polygon the node leads into); for a point node, it is within its radius.
    /// False while the NPC has not moved since the last frame.
    bool IsTargetReached();
    /// The point the NPC heads for this frame; false without a current node.
    bool GetSteeringTarget(OrloMathLib::Vec3& out);
    /// Moves the current node's point along its edge to where the NPC's way crosses it.
    void CheckCorridor(const OrloMathLib::Vec3& direction);
    /// How far inside the current polygon a point was found, so that later points no farther from it
    /// than that need no polygon test; kept by the caller (an NPC keeps one with its steering).
    struct InsideMargin {
        const Core::NavPolygon* polygon = nullptr;  // the polygon it was measured in; null: none
        float x = 0.0f;
        float z = 0.0f;
        /// The distance to the polygon's nearest edge, less a safety.
        float margin = 0.0f;
    };

    /// Places the position on the current polygon (or a neighbour, or the one found under it) and keeps
    /// the ground polygon in step. False when the position is off the mesh. `inside`, when given, skips
    /// the polygon test of a position well inside and is measured again after a test.
    bool PlaceOnMesh(const OrloMathLib::Vec3& position, InsideMargin* inside = nullptr);
    /// Puts the position onto the current polygon (its closest point, at the polygon's height); false
    /// without a mesh or a polygon found for it.
    bool ClampToCurrentPolygon(OrloMathLib::Vec3& position, const InsideMargin* inside = nullptr) const;
    /// min taken when ≥ 0 and below the max (or the max is not positive); max likewise above the min.
    void SetWaitTimes(float min, float max);
    /// Works on another mesh from now on; a different mesh drops every polygon, the corridor and the
    /// path of the old one and asks for a new path.
    void SetNavMesh(Core::NavMesh* mesh);
    /// State and previous state both "Idle".
    void ResetState();
    /// The NPC was put somewhere else: "Idle" (previous state kept), goal 0, no path, the polygon
    /// found anew.
    void OnTeleported();

    void Teleport(float x, float y, float z) override;
    OrloMathLib::Vec3 GetPosition() const override;
    float GetPathWidth() const override;
    float GetPathHeight() const override;

    void OnStart() override { RequestPath(); }
    /// "Idle" waits at a reached goal; "PathFind" asks for the corridor.
    void OnPathFind() override;
    void OnMoveThroughRegion() override;
    void OnMoveToGoal() override;
    /// The wait is over: the next goal, or what the mode says after the last one.
    void OnReached() override;
    /// "Error" asks for a new path to the current goal.
    void OnGoalDone() override { RequestPath(); }
    /// The next roaming goal: a random walkable point of the crowd (none when the crowd has none).
    void RandomGoalPoint() override;
    void OnPatrol() override;
    void OnWait() override;
    void OnDisappear() override;
    void OnInvalidStart() override;
    void OnInvalidDest() override { OnUnreachableGoal(); }
    void OnNotFound() override { OnUnreachableGoal(); }
    int OnImportChunk(CoreFramework::DataChunk* chunk) override;

    Core::NavPolygon* GetCurrentPolygon() const { return startPolygon; }
    void SetCurrentPolygon(Core::NavPolygon* polygon) {
        startPolygon = polygon;
        _knownUnreached = false;
    }
    Core::NavPolygon* GetGroundPolygon() const { return _groundPolygon; }
    int GetPathFindFailures() const { return _pathFindFailures; }
    float GetWaitMin() const { return _waitMin; }
    float GetWaitMax() const { return _waitMax; }
    float GetWaitDuration() const { return _waitDuration; }
    bool IsWaiting() const { return _waiting; }
    /// True once a "Wait" or "Disappear" walk has ended; new stored state starts it again.
    bool IsFinished() const { return _finished; }
    int GetDestinationChance() const { return _destinationChance; }
    void SetDestinationChance(int chance) { _destinationChance = chance; }
    int GetFollowerValue() const { return _followerValue; }
    void SetFollowerValue(int value) { _followerValue = value; }
    float GetFollowerRange() const { return _followerRange; }
    void SetFollowerRange(float range) { _followerRange = range; }
    const OrloMathLib::Vec3& GetLastTestedPosition() const { return _lastTestedPosition; }
    /// Main-path node the NPC walks toward in "MoveToGoal" (its index in the corridor).
    unsigned GetMainPathIndex() const { return regionIndex; }

private:
    /// A metre across the current node's edge into the polygon it leads into (`fallback` × 10 when the
    /// node is bound to no polygon).
    OrloMathLib::Vec3 AcrossNode(const OrloMathLib::Vec3& at, const OrloMathLib::Vec3& fallback) const;
    /// Whether the way from one point to another crosses the current node's edge inside the ends the
    /// reach test leaves out.
    bool CrossesNodeInside(const OrloMathLib::Vec3& from, const OrloMathLib::Vec3& to) const;
    /// The node's point, moved along its edge to at least the NPC's radius from either end.
    OrloMathLib::Vec3 ClearOfEnds(const Core::NavEdge& node) const;
    /// The reach test itself (IsTargetReached keeps its answer for the steering target).
    bool TestReach();
    /// The point the NPC heads for once past the current node.
    OrloMathLib::Vec3 PointAfterCurrentNode() const;
    /// The path request of "Start", "Error" and "PathFind".
    void RequestPath();
    /// Waiting at a reached goal ("Idle").
    void OnIdle();
    void OnUnreachableGoal();
    /// The polygon holding the point: `from`, one of its neighbours, or the mesh's look-up.
    Core::NavPolygon* Track(Core::NavPolygon* from, const OrloMathLib::Vec3& point, bool straightUnder) const;
    /// Whether the point is certainly inside the current polygon: no farther from the point the margin
    /// was measured at than that point was from the polygon's edges.
    bool IsWellInside(const InsideMargin* inside, const OrloMathLib::Vec3& point) const;
    /// Measures how far inside the current polygon the point is, for the tests of the next positions.
    void MeasureInsideMargin(InsideMargin& inside, const OrloMathLib::Vec3& point) const;

    NPC* _npc;  // the owner
    OrloMathLib::Vec3 _lastTestedPosition;
    OrloMathLib::Vec3 _pendingTestedPosition;
    Core::NavPolygon* _groundPolygon = nullptr;
    /// The polygon the current polygon path was planned from; null when a plan is due.
    Core::NavPolygon* _plannedPolygon = nullptr;
    std::int64_t _waitStart = 0;
    int _pathFindFailures = 0;
    int _destinationChance = 0;
    int _followerValue = 0;
    float _followerRange = 0.0f;
    float _waitMin = 300.0f;
    float _waitMax = 500.0f;
    float _waitDuration = 0.0f;
    // The flags together: each alone between wider members would take eight bytes.
    bool _waiting = false;
    bool _replan = true;
    bool _finished = false;
    /// The latest reach test, made at `_pendingTestedPosition`, found the current node not reached.
    bool _knownUnreached = false;
};
