#pragma once
// The vessel's path follower: restart tries, the waypoint queue with stay-on-starboard steering points,
// the passing test and the last-goal flag.

#include <cfloat>
#include <deque>
#include <vector>

#include "aimain/PathFollower.h"
#include "aimain/vessels/helm/WaypointQueue.h"

class AgentConfiguration;
class PathVessel;
class RADAgent;

/// A waypoint of the vessel's queue (adjusted node): the gate and target point it steers through,
/// plus what the follower needs to keep the queue in step with the path.
struct AdjustedNode : Waypoint {
    /// Point of the path node (or region entry) it was built from.
    OrloMathLib::Vec3 sourcePoint;
    /// The node's crossing edge. A channel waypoint's gate is instead the channel's cross-section
    /// through the source point, square to the direction of travel.
    Gate crossing;
    /// A point strictly beyond the gate, for the passing test.
    OrloMathLib::Vec3 beyond;
    /// The water's cross-section through the source point, square to the direction of travel (the
    /// crossing edge itself when the follower does not keep to starboard).
    Gate crossSection;
    /// Unit direction of travel towards it and the length of that leg, fixed when it is built: from its
    /// predecessor's source point, or from the vessel for the first one.
    OrloMathLib::Vec3 travel;
    float leg = 0.0f;
    /// Signed distance of the target point to starboard of the source point (square to travel).
    float starboardShift = 0.0f;
    /// Within this distance of its target point it counts as reached: a tenth of the leg, at most
    /// 25 m, five times that for channel waypoints.
    float approachMargin = 0.0f;
    /// Within this distance of its target point the vessel puts the helm over for the next leg: the
    /// advance of its turning circle for the bend here (0 without a bend).
    float turnAdvance = 0.0f;
    /// How far the target point was moved out of that bend.
    OrloMathLib::Vec3 bendShift;
    /// How far a region entry's target point lies along its edge from the node, away from a shore the
    /// edge ends at (zero for other waypoints).
    OrloMathLib::Vec3 offShore;
    /// Polygon the node leads into.
    Core::NavPolygon* polygon = nullptr;
};

/// Path follower of a vessel agent. Besides the walk of its base it keeps the waypoint queue the
/// helm steers by: front first, built from the coming path nodes, in wide channels offset to the
/// starboard half. The skip-first flag (`nodeReached`) says the front waypoint is passed.
class VesselPathFollower : public PathFollower, public WaypointQueue {
public:
    /// At most this many waypoints are built ahead, unless the last one is still within the
    /// construction distance.
    static constexpr std::size_t kQueuedWaypoints = 20;
    /// Steering points closer than this are pulled together.
    static constexpr float kSteeringMergeDistance = 25.0f;
    /// Along the path, a steering point's shift to starboard changes by at most this much per metre of
    /// leg (a slope of about 27 degrees).
    static constexpr float kStarboardShiftPerMetre = 0.5f;
    /// A waypoint's cross-section also takes the banks this far ahead and behind it along travel.
    static constexpr float kCrossSectionProbeDistance = 150.0f;
    /// The look-ahead point of the passing test lies this far ahead of the vessel.
    static constexpr float kLookAheadDistance = 5.0f;
    /// A vessel aground looks this far for water it floats in; farther off it is lost, not aground.
    static constexpr float kWayBackReach = 500.0f;
    /// Getting this much nearer to the waypoint steered for counts as making way...
    static constexpr float kWayMadeDistance = 10.0f;
    /// ...and without it for this long (or the time the vessel takes to turn a full circle, if longer)
    /// the way is searched again.
    static constexpr double kWayLostSeconds = 60.0;

    /// Reads its settings from the configuration; starts in mode "Wait".
    VesselPathFollower(Core::NavMesh* mesh, PathVessel* vessel, const AgentConfiguration& configuration);
    ~VesselPathFollower() override;

    bool IsNodeReached() override;
    /// Moves the vessel to (x, 0, z).
    void Teleport(float x, float y, float z) override;
    OrloMathLib::Vec3 GetPosition() const override;
    float GetPathWidth() const override;
    float GetPathHeight() const override;
    float GetPathDepth() const override;
    /// With two goals or more: back to goal 0 (placed and turned as at the start, stopped), then on to
    /// goal 1.
    void OnPatrol() override;
    void OnWait() override;
    void OnDisappear() override;
    /// Draws the next destination from the vessel's deployment area (and a spawn point first when the
    /// vessel starts afresh or has reached an exit).
    void OnUseRAD() override;
    /// Retries the search up to the configured number of times, then waits in "Start".
    void OnInvalidStart() override;
    /// The vessel's position; aground (no water under it deep enough for its draught, or off the mesh)
    /// the nearest such water within `kWayBackReach`, so that a search finds a way off instead of
    /// failing for every goal.
    OrloMathLib::Vec3 GetSearchStart() const override;
    /// Once per full update, before `Update`: a vessel that has got no nearer to the waypoint it steers
    /// for (nor passed one) for `kWayLostSeconds`, or a full turn if that takes longer, searches its way
    /// to the current goal again from where it is.
    void WatchWayMade();
    /// Drops the waypoint queue and the last-goal flag.
    void ClearAdjusted() override;

    // The waypoint queue as the helm reads it.
    std::size_t GetWaypointCount() const override { return adjustedNodes.size(); }
    Waypoint GetWaypoint(std::size_t index) const override { return adjustedNodes[index]; }
    bool GetSkipFirstFlag() const override { return nodeReached; }
    float GetStopDistance() const override;
    float GetRoomAbeam(bool toPort, float upTo) const override;

    /// The waypoint the vessel steers for: the front one, or the second when the front is passed
    /// (null when there is none).
    const AdjustedNode* GetCurrentNode() const;
    const std::deque<AdjustedNode>& GetAdjustedNodes() const { return adjustedNodes; }

    bool IsLastGoalReached() const { return lastGoalReached; }
    /// True while the current goal is the last before the mode lets the vessel lie stopped ("Wait",
    /// "Disappear").
    bool StopsAtCurrentGoal() const;
    /// The way ahead as planned: the current node, the path's nodes after it, then the corridor's
    /// remaining entries (the goal last); empty while nothing is planned.
    std::vector<OrloMathLib::Vec3> GetPlannedWay() const;
    int GetRestartCount() const { return restartCount; }
    /// How often `WatchWayMade` has searched the way again.
    int GetWayLostCount() const { return wayLostCount; }
    float GetFirstGoalYaw() const { return firstGoalYaw; }
    void SetFirstGoalYaw(float yaw) { firstGoalYaw = yaw; }
    /// The variable the agent's stored "FirstGlobalGoalYaw" is bound to.
    float* GetFirstGoalYawVariable() { return &firstGoalYaw; }
    /// Narrowest gate of the queue (the largest float while there is none).
    float GetNarrowestGateWidth() const { return pathWidth; }
    int GetOnPathCheckPolygonCount() const { return onPathCheckPolygonCount; }
    bool GetStayOnStarboard() const { return stayOnStarboard; }

private:
    /// The nodes still ahead, starting with the current node: the path's remaining nodes, then the
    /// corridor's remaining entries (the last being the goal).
    std::vector<const Core::NavEdge*> UpcomingNodes() const;
    /// Keeps the queue's front on the current node and builds waypoints ahead.
    void UpkeepAdjustedNodes(const std::vector<const Core::NavEdge*>& upcoming);
    /// Which test says the current node is passed.
    bool DecideReached(const std::vector<const Core::NavEdge*>& upcoming) const;
    /// True when the point lies within the hull's outline. A node there counts as passed: a search
    /// started on a region border can put its first node a few metres beside the hull, which a vessel
    /// on a turning circle cannot steer onto and would circle for ever.
    bool UnderHull(const OrloMathLib::Vec3& point) const;
    /// Unit direction from the vessel to the first of the nodes ahead at least the merge distance away
    /// (the vessel's heading when there is none): a node closer than that says nothing about the way on.
    OrloMathLib::Vec3 WayOnFrom(const OrloMathLib::Vec3& position,
                                const std::vector<const Core::NavEdge*>& upcoming) const;
    /// Channel flag, gate, target point and approach margin of the waypoint at that index, from its
    /// direction of travel and its predecessor's flag; pulls the predecessor's target point closer
    /// when the two lie within 25 m.
    void SteerWaypoint(std::size_t index);
    /// The bend at the predecessor of the waypoint at that index, for a vessel on a turning circle: the
    /// predecessor's target point moves out of the bend (as far as the water allows) and its turn
    /// advance is set, so that the turn started early keeps the hull off the inside of the bend.
    void PlanBend(std::size_t index);
    /// The turn at a goal onto the way to the next goal: the goal counts as passed from its turn advance
    /// on, as far as the water inside the turn allows.
    void PlanTurnAtGoal(AdjustedNode& goal);
    /// Advance and inward cut of a turn through that angle on the vessel's turning circle.
    void TurnOnCircle(float angle, float& advance, float& cut) const;
    /// With the goal in the queue, the shifts to starboard before it shrink towards it at the same rate
    /// as they may change along the way, so the vessel comes back onto the path before the goal rather
    /// than at it.
    void TaperShiftsTowardsGoal();
    /// Works out every steering point again (the queue's front may have changed its predecessor).
    void ReevaluateAdjustedNodes();
    /// For a region entry whose node lies near an end of its edge where the water ends (a border that
    /// meets the shore), the shift along the edge that keeps the hull's half beam, its turning radius
    /// and half its length off that end: the entry is passed by its gate anywhere along the edge, so
    /// its target need not hug the shore.
    OrloMathLib::Vec3 OffShoreShift(const Core::NavEdge& entry) const;
    /// Measures the cross-section of a new waypoint (its direction of travel set).
    void MeasureCrossSection(AdjustedNode& waypoint) const;
    /// How far the water suits the vessel from `point` (inside or on `polygon`) along `direction`, up to
    /// `maxReach`.
    float ReachAcross(const Core::NavPolygon* polygon, const OrloMathLib::Vec3& point,
                      const OrloMathLib::Vec3& direction, float maxReach) const;
    /// The polygon a line walking out of `polygon` enters at `point` (null off the water).
    const Core::NavPolygon* NextPolygonOnTheWay(const Core::NavPolygon* polygon,
                                                const OrloMathLib::Vec3& point) const;
    /// True when the look-ahead point and the reference lie strictly on the same side of the gate's line.
    bool HasPassed(const Gate& gate, const OrloMathLib::Vec3& reference) const;
    /// The nearest point, within `kWayBackReach` of `point`, of a polygon the vessel floats in, moved
    /// half a beam inside it; false when there is none.
    bool FindWaterNear(const OrloMathLib::Vec3& point, OrloMathLib::Vec3& water) const;
    /// The goal point, then the deployer's pick; keeps the goals as they are when nothing is found.
    void TakeDeployedDestination(RADAgent* agent);

    PathVessel* agent;  // not owned
    std::deque<AdjustedNode> adjustedNodes;
    bool nodeReached = true;
    /// The channel flag of the last waypoint dropped from the front: the front's flag keeps to the band of
    /// the run it belongs to, as every later waypoint's does through its predecessor.
    bool passedChannelFlag = false;
    bool stayOnStarboard;
    bool lastGoalReached = false;
    int restartCount = 0;
    /// The waypoint watched by `WatchWayMade`, the nearest the vessel has come to it and since when.
    struct WayWatch {
        bool watching = false;
        OrloMathLib::Vec3 waypoint;
        float nearest = 0.0f;
        double since = 0.0;
    } wayWatch;
    int wayLostCount = 0;
    double lastEvaluationMs = 0.0;
    float adjustedNodeEvaluationTimeMs;
    float adjustedNodeConstructionDistance;
    float goalReachingDistance;
    float starboardLowerBound;
    float starboardLowerBoundZigZag;
    float starboardUpperBound;
    float starboardUpperBoundZigZag;
    int maxRestartTries;
    int onPathCheckPolygonCount;
    float pathWidth = FLT_MAX;
    float firstGoalYaw = 0.0f;
};
