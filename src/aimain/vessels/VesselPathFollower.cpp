#include "aimain/vessels/VesselPathFollower.h"

#include <algorithm>
#include <cmath>
#include <queue>

#include "Core/EngineClock.h"
#include "Core/NavEdge.h"
#include "Core/NavGeometry.h"
#include "Core/NavMesh.h"
#include "Core/NavPolygon.h"
#include "Core/NavRegion.h"
#include "Core/Path.h"
#include "CustomEnums/PathFollowMode.h"
#include "OrloMathLib/HorizontalGeometry.h"
#include "aimain/DeployArea.h"
#include "aimain/RADAgent.h"
#include "aimain/vessels/AgentConfiguration.h"
#include "aimain/vessels/PathVessel.h"
#include "aimain/vessels/VesselAgentConfigurationManager.h"

using HorizontalGeometry::Flat;
using HorizontalGeometry::HorizontalDistance;
using HorizontalGeometry::SideOf;
using OrloMathLib::Vec3;

namespace {

/// Source points closer than this are the same node (the front of the queue after a pass).
constexpr float kPassedFrontTolerance = 0.0001f;
/// Source points closer than this are the same node (the rest of the queue).
constexpr float kSameNodeTolerance = 0.001f;
/// Bends gentler than this need no planning.
constexpr float kLeastPlannedBend = 0.1f;
/// Bends are planned as at most a right angle: past it the cut and the advance of a turn tangent to both
/// legs run away (a hairpin round an island tip would move the target hundreds of metres out).
constexpr float kSharpestPlannedBend = 1.6f;
/// Water kept free beside the hull when a bend's target point moves out.
constexpr float kBendSeaRoom = 5.0f;

/// A goal's node is a point: its gate has no length.
bool IsGoalGate(const Gate& gate) {
    return HorizontalDistance(gate.endOne, gate.endTwo) <= 0.0f;
}

/// The point halfway between a gate's middle and its end on the starboard side of travel.
Vec3 StarboardHalfPoint(const Gate& gate, const Vec3& travel) {
    const Vec3 middle = (gate.endOne + gate.endTwo) * 0.5f;
    const Vec3 port = SideOf(travel);
    const Vec3& starboardEnd = Flat(gate.endOne - middle).Dot(port) < 0.0f ? gate.endOne : gate.endTwo;
    return (middle + starboardEnd) * 0.5f;
}

}  // namespace

VesselPathFollower::VesselPathFollower(Core::NavMesh* mesh, PathVessel* vessel,
                                       const AgentConfiguration& configuration)
    : PathFollower(mesh, configuration.GetFloat(VesselKey::PathFindTimeMs), false),
      agent(vessel),
      stayOnStarboard(configuration.GetBool(VesselKey::PathFollowerStayOnStarboard)),
      adjustedNodeEvaluationTimeMs(configuration.GetFloat(VesselKey::AdjustedNodeEvaluationTimeMs)),
      adjustedNodeConstructionDistance(configuration.GetFloat(VesselKey::AdjustedNodeConstructionDistance)),
      goalReachingDistance(configuration.GetFloat(VesselKey::GlobalGoalReachingDistance)),
      starboardLowerBound(configuration.GetFloat(VesselKey::StayOnStarboardLowerBound)),
      starboardUpperBound(configuration.GetFloat(VesselKey::StayOnStarboardUpperBound)),
      maxRestartTries(configuration.GetInt(VesselKey::MaxNumberRestartTries)),
      onPathCheckPolygonCount(std::max(0, configuration.GetInt(VesselKey::OnPathCheckPolygonCount))) {
    const float percentage = configuration.GetFloat(VesselKey::StayOnStarboardZigZagAvoidancePercentage);
    starboardLowerBoundZigZag = starboardLowerBound * (1.0f - 0.01f * percentage);
    starboardUpperBoundZigZag = starboardUpperBound * (1.0f + 0.01f * percentage);
    mode = static_cast<int>(CustomEnums::PathFollowMode::Wait);
    lastEvaluationMs = Core::EngineClock::NowMilliseconds();
}

VesselPathFollower::~VesselPathFollower() = default;

Vec3 VesselPathFollower::GetPosition() const {
    return agent != nullptr ? agent->GetPosition() : Vec3{};
}

float VesselPathFollower::GetPathWidth() const {
    return agent != nullptr ? agent->GetVesselWidth() : 0.0f;
}

float VesselPathFollower::GetPathHeight() const {
    return agent != nullptr ? agent->GetVesselHeight() : -1.0f;
}

float VesselPathFollower::GetPathDepth() const {
    return agent != nullptr ? -agent->GetVesselDraught() : 0.0f;
}

void VesselPathFollower::Teleport(float x, float /*y*/, float z) {
    if (agent != nullptr) {
        agent->PlaceAt({x, 0.0f, z});
    }
}

void VesselPathFollower::OnPatrol() {
    if (globalGoals.size() < 2) {
        return;
    }
    goalIndex = 1;
    const Vec3 first = globalGoals[0];
    startPolygon = FindPolygonOf(first);
    Teleport(first.x, first.y, first.z);
    if (agent != nullptr) {
        agent->SetObjectYaw(firstGoalYaw);
        agent->StopVessel();
    }
}

void VesselPathFollower::OnWait() {
    PathFollower::OnWait();
    lastGoalReached = true;
}

void VesselPathFollower::OnDisappear() {
    PathFollower::OnDisappear();
    lastGoalReached = true;
}

void VesselPathFollower::OnInvalidStart() {
    if (restartCount < maxRestartTries) {
        SetState(kPathFind);
        ++restartCount;
    } else {
        SetState(kStart);
        restartCount = 0;
    }
}

Vec3 VesselPathFollower::GetSearchStart() const {
    const Vec3 position = GetPosition();
    Vec3 water;
    if (navMesh == nullptr || FindPolygonOf(position) != nullptr || !FindWaterNear(position, water)) {
        return position;
    }
    return water;
}

bool VesselPathFollower::FindWaterNear(const Vec3& point, Vec3& water) const {
    Vec3 onMesh;
    const Core::NavPolygon* first = navMesh->FindPolygon(point, -1.0f, &onMesh, kWayBackReach);
    if (first == nullptr) {
        return false;
    }
    // Nearest polygons first, through the mesh's neighbours, until one is deep enough.
    const float depth = GetPathDepth();
    using Entry = std::pair<float, const Core::NavPolygon*>;
    std::priority_queue<Entry, std::vector<Entry>, std::greater<>> open;
    std::vector<char> seen(navMesh->GetPolygons().size(), 0);
    seen[static_cast<std::size_t>(first->GetIndex())] = 1;
    open.emplace(HorizontalDistance(point, first->ClosestPointXZ(point)), first);
    while (!open.empty()) {
        const auto [distance, polygon] = open.top();
        open.pop();
        if (distance > kWayBackReach) {
            return false;
        }
        if (polygon->Admits(0.0f, depth)) {
            // Half a beam inside, so that the search does not start on the polygon's very border.
            const Vec3 nearest = polygon->ClosestPointXZ(point);
            const Vec3 inward = Flat(polygon->GetCentre() - nearest);
            const float step = std::min(0.5f * GetPathWidth() + 1.0f, 0.5f * inward.HorizontalLength());
            water = nearest + inward.Normalized() * step;
            return true;
        }
        for (const Core::NavPolygon* neighbour : polygon->GetNeighbours()) {
            char& visited = seen[static_cast<std::size_t>(neighbour->GetIndex())];
            if (visited == 0) {
                visited = 1;
                open.emplace(HorizontalDistance(point, neighbour->ClosestPointXZ(point)), neighbour);
            }
        }
    }
    return false;
}

void VesselPathFollower::WatchWayMade() {
    // Only while sailing along a path: waiting in "Start" (stopped at a last goal, paused by an order)
    // and searching are no lost way.
    const AdjustedNode* steered = GetCurrentNode();
    if ((state != kMoveToGoal && state != kReached) || steered == nullptr) {
        wayWatch.watching = false;
        return;
    }
    const double now = Core::EngineClock::NowSeconds();
    const float distance = HorizontalDistance(GetPosition(), steered->targetPoint);
    if (!wayWatch.watching ||
        HorizontalDistance(wayWatch.waypoint, steered->sourcePoint) > kSameNodeTolerance ||
        distance < wayWatch.nearest - kWayMadeDistance) {
        wayWatch = {true, steered->sourcePoint, distance, now};
        return;
    }
    // A long hull coming round on its turning circle draws away from the waypoint meanwhile.
    const double lostAfter =
        std::max(kWayLostSeconds, agent != nullptr ? double{agent->GetFullTurnSeconds()} : 0.0);
    if (now - wayWatch.since < lostAfter) {
        return;
    }
    // Aground, pressed against a shore or another hull, or circling a point it cannot make: the way
    // from here may differ (and starts from the nearest water when aground).
    // Not `StartPath`: its mode hooks would draw a new destination.
    wayWatch.watching = false;
    ++wayLostCount;
    SearchGoal(goalIndex, nullptr);
}

void VesselPathFollower::OnUseRAD() {
    RADAgent* deployed = agent != nullptr ? agent->GetRADAgent() : nullptr;
    DeployArea* area = deployed != nullptr ? deployed->GetDeployArea() : nullptr;
    if (area == nullptr) {
        return;
    }
    // A vessel starting afresh appears at a start or spawn point; one that has reached an exit
    // appears again at a spawn point.
    const bool afresh = globalGoals.empty();
    const int last = deployed->GetPointIndex();
    const bool atExit = last >= 0 && static_cast<std::size_t>(last) < area->GetPoints().size() &&
                        area->GetPoints()[static_cast<std::size_t>(last)].isExit;
    if (afresh || atExit) {
        Vec3 spawn;
        float yaw = 0.0f;
        if (area->PickSpawnPoint(deployed, spawn, yaw, afresh, nullptr)) {
            Teleport(spawn.x, spawn.y, spawn.z);
            agent->SetObjectYaw(yaw);
            agent->StopVessel();
            startPolygon = FindPolygonOf(GetPosition());
        }
    }
    TakeDeployedDestination(deployed);
}

void VesselPathFollower::TakeDeployedDestination(RADAgent* deployed) {
    Vec3 destination;
    if (!deployed->GetDeployArea()->PickDestination(deployed, destination)) {
        return;
    }
    globalGoals.assign(1, destination);
    goalIndex = 0;
    goalPolygon = FindPolygonOf(destination);
}

void VesselPathFollower::ClearAdjusted() {
    adjustedNodes.clear();
    passedChannelFlag = false;
    pathWidth = FLT_MAX;
    lastGoalReached = false;
}

const AdjustedNode* VesselPathFollower::GetCurrentNode() const {
    if (adjustedNodes.empty()) {
        return nullptr;
    }
    if (!nodeReached) {
        return &adjustedNodes.front();
    }
    return adjustedNodes.size() >= 2 ? &adjustedNodes[1] : nullptr;
}

std::vector<const Core::NavEdge*> VesselPathFollower::UpcomingNodes() const {
    std::vector<const Core::NavEdge*> upcoming;
    if (currentNode == nullptr) {
        return upcoming;
    }
    upcoming.push_back(currentNode);
    const std::vector<Core::NavEdge>& nodes = path->GetNodes();
    const std::size_t cursor = path->GetCursor();
    std::size_t nextEntry = regionIndex;
    if (cursor < nodes.size() && currentNode == &nodes[cursor]) {
        for (std::size_t i = cursor + 1; i < nodes.size(); ++i) {
            upcoming.push_back(&nodes[i]);
        }
        // The region path ends on the entry into the next region: that gate is queued once.
        if (nextEntry < regions.size() && regions[nextEntry]->GetIndex() >= 0 &&
            regions[nextEntry]->GetIndex() == nodes.back().GetIndex()) {
            ++nextEntry;
        }
    } else if (nextEntry < regions.size() && currentNode == regions[nextEntry].get()) {
        ++nextEntry;
    }
    for (std::size_t i = nextEntry; i < regions.size(); ++i) {
        upcoming.push_back(regions[i].get());
    }
    return upcoming;
}

std::vector<OrloMathLib::Vec3> VesselPathFollower::GetPlannedWay() const {
    std::vector<OrloMathLib::Vec3> way;
    for (const Core::NavEdge* node : UpcomingNodes()) {
        way.push_back(node->GetPoint());
    }
    return way;
}

void VesselPathFollower::UpkeepAdjustedNodes(const std::vector<const Core::NavEdge*>& upcoming) {
    // After a pass the front is the node left behind.
    if (nodeReached && !adjustedNodes.empty() &&
        HorizontalDistance(adjustedNodes.front().sourcePoint, currentNode->GetPoint()) >
            kPassedFrontTolerance) {
        passedChannelFlag = adjustedNodes.front().channelFlag;
        adjustedNodes.pop_front();
    }
    // The queue must follow the nodes ahead; from the first that does not (a new path), it is rebuilt.
    // A goal can lie on the very point where the corridor enters its region: it is another node, since a
    // goal is no edge to pass.
    auto sameNode = [](const AdjustedNode& waypoint, const Core::NavEdge& node) {
        return HorizontalDistance(waypoint.sourcePoint, node.GetPoint()) <= kSameNodeTolerance &&
               IsGoalGate(waypoint.crossing) == (node.GetLength() <= 0.0f);
    };
    std::size_t kept = 0;
    while (kept < adjustedNodes.size() && kept < upcoming.size() &&
           sameNode(adjustedNodes[kept], *upcoming[kept])) {
        ++kept;
    }
    adjustedNodes.resize(kept);

    const Vec3 position = GetPosition();
    while (
        adjustedNodes.size() < upcoming.size() &&
        (adjustedNodes.size() < kQueuedWaypoints ||
         HorizontalDistance(adjustedNodes.back().targetPoint, position) < adjustedNodeConstructionDistance)) {
        const Core::NavEdge& node = *upcoming[adjustedNodes.size()];
        AdjustedNode waypoint;
        waypoint.crossing.endOne = node.GetStart();
        waypoint.crossing.endTwo = node.GetEnd();
        waypoint.gate = waypoint.crossing;
        waypoint.sourcePoint = node.GetPoint();
        waypoint.targetPoint = node.GetPoint();
        waypoint.polygon = node.GetPolygon();
        // A region's path ends on the entry into the next region: the same point as the corridor's entry.
        const bool entry = std::any_of(regions.begin(), regions.end(), [&node](const auto& region) {
            return HorizontalDistance(region->GetPoint(), node.GetPoint()) <= kSameNodeTolerance;
        });
        if (entry && node.GetLength() > 0.0f) {
            waypoint.offShore = OffShoreShift(node);
        }
        const Vec3 from = adjustedNodes.empty() ? position : adjustedNodes.back().sourcePoint;
        waypoint.leg = HorizontalDistance(waypoint.sourcePoint, from);
        // Nodes close together (edges meeting near one corner) say little about the way on: a short
        // leg keeps the direction of the one before. A short first leg (a search started on the
        // region's border, the vessel at or just past the node) takes the way on from the vessel.
        if (waypoint.leg >= kSteeringMergeDistance) {
            waypoint.travel = Flat(waypoint.sourcePoint - from).Normalized();
        } else if (!adjustedNodes.empty()) {
            waypoint.travel = adjustedNodes.back().travel;
        } else {
            waypoint.travel = WayOnFrom(position, upcoming);
        }
        MeasureCrossSection(waypoint);
        adjustedNodes.push_back(waypoint);
        SteerWaypoint(adjustedNodes.size() - 1);
    }
    TaperShiftsTowardsGoal();
    pathWidth = FLT_MAX;
    for (const AdjustedNode& waypoint : adjustedNodes) {
        const float width = HorizontalDistance(waypoint.crossing.endOne, waypoint.crossing.endTwo);
        if (width > 0.0f) {
            pathWidth = std::min(pathWidth, width);
        }
    }
}

Vec3 VesselPathFollower::WayOnFrom(const Vec3& position,
                                   const std::vector<const Core::NavEdge*>& upcoming) const {
    for (const Core::NavEdge* node : upcoming) {
        if (HorizontalDistance(node->GetPoint(), position) >= kSteeringMergeDistance) {
            return Flat(node->GetPoint() - position).Normalized();
        }
    }
    return agent != nullptr ? Flat(agent->GetHeading()).Normalized() : Vec3{};
}

void VesselPathFollower::SteerWaypoint(std::size_t index) {
    AdjustedNode& waypoint = adjustedNodes[index];
    AdjustedNode* predecessor = index > 0 ? &adjustedNodes[index - 1] : nullptr;
    const Vec3& travel = waypoint.travel;
    const Vec3 starboard{travel.z, 0.0f, -travel.x};

    const Gate& crossSection = waypoint.crossSection;
    const float width = HorizontalDistance(crossSection.endOne, crossSection.endTwo);
    const bool isGoal = IsGoalGate(waypoint.crossing);
    // Hysteresis: a run of channel waypoints keeps its flag over the wider band, so that widths near a
    // bound do not flag every other waypoint. The front's predecessor is the waypoint passed last.
    const bool predecessorFlag = predecessor != nullptr ? predecessor->channelFlag : passedChannelFlag;
    const bool inBand = predecessorFlag
                            ? starboardLowerBoundZigZag < width && width < starboardUpperBoundZigZag
                            : starboardLowerBound < width && width < starboardUpperBound;
    waypoint.channelFlag = stayOnStarboard && !isGoal && inBand;

    // How far to starboard of the path the steering point lies: a channel waypoint wants the point
    // halfway between the channel's middle and its starboard bank, any other the path itself. The
    // shift changes along the path by at most kStarboardShiftPerMetre of each leg, starting from where
    // the vessel is, so the vessel eases over instead of crossing open water to a far bank and back;
    // and it stays within half the water measured on either side.
    const float wanted =
        waypoint.channelFlag
            ? (StarboardHalfPoint(crossSection, travel) - waypoint.sourcePoint).Dot(starboard)
            : 0.0f;
    const float previous = predecessor != nullptr ? predecessor->starboardShift
                                                  : Flat(GetPosition() - waypoint.sourcePoint).Dot(starboard);
    const float change = kStarboardShiftPerMetre * waypoint.leg;
    float shift = std::clamp(wanted, previous - change, previous + change);
    shift = std::clamp(shift, -0.5f * HorizontalDistance(crossSection.endTwo, waypoint.sourcePoint),
                       0.5f * HorizontalDistance(crossSection.endOne, waypoint.sourcePoint));
    // Without keeping to starboard, and at the goal, the steering point is the node itself.
    waypoint.starboardShift = stayOnStarboard && !isGoal ? shift : 0.0f;

    waypoint.gate = waypoint.crossing;
    waypoint.targetPoint = waypoint.sourcePoint + waypoint.offShore;
    // The polygon the edge leads into lies wholly beyond the edge's line; the next waypoint need not
    // (on a triangulated mesh the line through an edge can pass beyond it).
    waypoint.beyond = waypoint.polygon != nullptr ? waypoint.polygon->GetCentre() : waypoint.sourcePoint;
    if (waypoint.channelFlag || waypoint.starboardShift != 0.0f) {
        // Off the path, the gate is the water's cross-section through the node, square to travel.
        waypoint.gate = crossSection;
        waypoint.beyond = waypoint.sourcePoint + travel * kSteeringMergeDistance;
        waypoint.targetPoint = waypoint.sourcePoint + starboard * waypoint.starboardShift;
    }
    waypoint.approachMargin =
        std::min(0.1f * waypoint.leg, kSteeringMergeDistance) * (waypoint.channelFlag ? 5.0f : 1.0f);

    waypoint.turnAdvance = 0.0f;
    waypoint.bendShift = Vec3{};
    if (isGoal) {
        PlanTurnAtGoal(waypoint);
    }
    if (predecessor != nullptr) {
        PlanBend(index);
    }
    if (predecessor != nullptr &&
        HorizontalDistance(predecessor->targetPoint, waypoint.targetPoint) < kSteeringMergeDistance) {
        predecessor->targetPoint = (predecessor->targetPoint + waypoint.targetPoint) * 0.5f;
    }
}

void VesselPathFollower::TurnOnCircle(float angle, float& advance, float& cut) const {
    const float radius = agent != nullptr ? agent->GetTurningRadius() : 0.0f;
    advance = 0.0f;
    cut = 0.0f;
    if (radius <= 0.0f || angle < kLeastPlannedBend) {
        return;
    }
    // Tangent to both legs: the turn starts `advance` before the corner and passes `cut` inside it.
    const float half = 0.5f * std::min(angle, kSharpestPlannedBend);
    advance = radius * std::tan(half);
    cut = radius * (1.0f / std::cos(half) - 1.0f);
}

void VesselPathFollower::PlanBend(std::size_t index) {
    AdjustedNode& bend = adjustedNodes[index - 1];
    const AdjustedNode& next = adjustedNodes[index];
    // Planned afresh when the waypoint after it changes.
    bend.targetPoint -= bend.bendShift;
    bend.bendShift = Vec3{};
    bend.turnAdvance = 0.0f;
    float advance = 0.0f;
    float cut = 0.0f;
    TurnOnCircle(std::acos(std::clamp(bend.travel.Dot(next.travel), -1.0f, 1.0f)), advance, cut);
    if (cut <= 0.0f) {
        return;
    }
    // The path hugs the shore inside the bend: the target moves out by as much as the water beyond the
    // corner allows, so the arc keeps off the inside. Where it cannot move out all the way, the turn
    // starts later in proportion and the vessel swings wide instead.
    const Vec3 outward = Flat(bend.travel - next.travel).Normalized();
    const float halfBeam = 0.5f * GetPathWidth();
    const Core::NavPolygon* polygon = FindPolygonOf(bend.targetPoint);
    const float room = polygon != nullptr
                           ? ReachAcross(polygon, bend.targetPoint, outward, cut + halfBeam + kBendSeaRoom)
                           : 0.0f;
    const float shift = std::clamp(room - halfBeam - kBendSeaRoom, 0.0f, cut);
    bend.bendShift = outward * shift;
    bend.targetPoint += bend.bendShift;
    bend.turnAdvance = std::min(advance * (shift / cut), next.leg);
}

void VesselPathFollower::PlanTurnAtGoal(AdjustedNode& goal) {
    goal.turnAdvance = 0.0f;
    if (goalIndex + 1 >= globalGoals.size()) {
        return;
    }
    const Vec3 onward = Flat(globalGoals[goalIndex + 1] - goal.sourcePoint);
    if (onward.HorizontalLength() < kSteeringMergeDistance) {
        return;
    }
    const Vec3 nextTravel = onward.Normalized();
    float advance = 0.0f;
    float cut = 0.0f;
    TurnOnCircle(std::acos(std::clamp(goal.travel.Dot(nextTravel), -1.0f, 1.0f)), advance, cut);
    if (cut <= 0.0f) {
        return;
    }
    // The goal itself stays where it is: the turn starts early only as far as the water inside it
    // leaves room for the cut.
    const Vec3 inward = Flat(nextTravel - goal.travel).Normalized();
    const float halfBeam = 0.5f * GetPathWidth();
    const Core::NavPolygon* polygon =
        goal.polygon != nullptr ? goal.polygon : FindPolygonOf(goal.sourcePoint);
    const float room = polygon != nullptr
                           ? ReachAcross(polygon, goal.sourcePoint, inward, cut + halfBeam + kBendSeaRoom)
                           : 0.0f;
    goal.turnAdvance = advance * std::clamp((room - halfBeam - kBendSeaRoom) / cut, 0.0f, 1.0f);
}

void VesselPathFollower::MeasureCrossSection(AdjustedNode& waypoint) const {
    waypoint.crossSection = waypoint.crossing;
    if (!stayOnStarboard || IsGoalGate(waypoint.crossing)) {
        return;
    }
    // The width that counts is the water's across the direction of travel: on a mesh whose edges span
    // the channel that is the crossing edge itself, on a finer mesh the edge is only part of it.
    const Vec3 port = SideOf(waypoint.travel);
    const Core::NavPolygon* polygon =
        waypoint.polygon != nullptr ? waypoint.polygon : FindPolygonOf(waypoint.sourcePoint);
    float toPort = ReachAcross(polygon, waypoint.sourcePoint, port, starboardUpperBoundZigZag);
    float toStarboard = ReachAcross(polygon, waypoint.sourcePoint, -port, starboardUpperBoundZigZag);
    // A side opening (a branch, a harbour mouth) does not widen the channel: the banks a little ahead and
    // behind count as well, each side the nearer one.
    for (const float along : {-kCrossSectionProbeDistance, kCrossSectionProbeDistance}) {
        const Vec3 probe = waypoint.sourcePoint + waypoint.travel * along;
        if (const Core::NavPolygon* probePolygon = FindPolygonOf(probe)) {
            toPort = std::min(toPort, ReachAcross(probePolygon, probe, port, starboardUpperBoundZigZag));
            toStarboard =
                std::min(toStarboard, ReachAcross(probePolygon, probe, -port, starboardUpperBoundZigZag));
        }
    }
    waypoint.crossSection.endOne = waypoint.sourcePoint - port * toStarboard;
    waypoint.crossSection.endTwo = waypoint.sourcePoint + port * toPort;
}

float VesselPathFollower::ReachAcross(const Core::NavPolygon* polygon, const Vec3& point,
                                      const Vec3& direction, float maxReach) const {
    constexpr int kMaxPolygons = 256;
    // Past a side the walk looks a little further on for the next polygon, so that a line through a
    // corner finds its way on; a line that runs almost along a side needs the longer step to leave the
    // polygon it grazes.
    constexpr float kStepsPast[] = {0.1f, 1.0f};
    const Vec3 far = point + direction * maxReach;
    float reached = 0.0f;
    for (int step = 0; step < kMaxPolygons && polygon != nullptr; ++step) {
        if (polygon->ContainsXZ(far, 0.0f)) {
            return maxReach;  // the water reaches at least this far
        }
        // The line leaves a convex polygon through the side it crosses farthest along.
        float exit = -1.0f;
        const std::vector<Vec3>& corners = polygon->GetVertices();
        for (std::size_t side = 0; side < corners.size(); ++side) {
            float along = 0.0f;
            float onSide = 0.0f;
            if (Core::NavGeometry::SegmentsCrossXZ(point, far, corners[side],
                                                   corners[(side + 1) % corners.size()], along, onSide)) {
                exit = std::max(exit, along);
            }
        }
        if (exit >= 1.0f) {
            return maxReach;
        }
        // A polygon the line only touches (the one the walk starts in, say) leaves it where it was.
        const float exitDistance = std::max(exit * maxReach, reached);
        const Core::NavPolygon* next = nullptr;
        for (const float stepPast : kStepsPast) {
            next = NextPolygonOnTheWay(polygon, point + direction * (exitDistance + stepPast));
            if (next != polygon) {
                break;
            }
        }
        if (next == nullptr || next == polygon) {
            return exitDistance;
        }
        reached = exitDistance;
        polygon = next;
    }
    return reached;
}

const Core::NavPolygon* VesselPathFollower::NextPolygonOnTheWay(const Core::NavPolygon* polygon,
                                                                const Vec3& point) const {
    // A neighbour that holds the point strictly comes first: the mesh's own look-up allows a little
    // slack and would hand back the polygon just left.
    const float depth = GetPathDepth();
    for (const Core::NavPolygon* neighbour : polygon->GetNeighbours()) {
        if (neighbour->ContainsXZ(point, 0.0f) && neighbour->Admits(0.0f, depth)) {
            return neighbour;
        }
    }
    return FindPolygonOf(point);
}

void VesselPathFollower::ReevaluateAdjustedNodes() {
    for (std::size_t i = 0; i < adjustedNodes.size(); ++i) {
        SteerWaypoint(i);
    }
    TaperShiftsTowardsGoal();
}

void VesselPathFollower::TaperShiftsTowardsGoal() {
    if (adjustedNodes.empty() || !IsGoalGate(adjustedNodes.back().crossing)) {
        return;
    }
    float allowed = 0.0f;
    for (std::size_t i = adjustedNodes.size() - 1; i-- > 0;) {
        allowed += kStarboardShiftPerMetre * adjustedNodes[i + 1].leg;
        AdjustedNode& waypoint = adjustedNodes[i];
        const float shift = std::clamp(waypoint.starboardShift, -allowed, allowed);
        if (shift != waypoint.starboardShift) {
            const Vec3 starboard{waypoint.travel.z, 0.0f, -waypoint.travel.x};
            waypoint.targetPoint += starboard * (shift - waypoint.starboardShift);
            waypoint.starboardShift = shift;
        }
    }
}

bool VesselPathFollower::HasPassed(const Gate& gate, const Vec3& reference) const {
    if (agent == nullptr) {
        return false;
    }
    const Vec3 lookAhead = Flat(agent->GetPosition() + agent->GetHeading() * kLookAheadDistance);
    const Vec3 endOne = Flat(gate.endOne);
    const Vec3 along = endOne - Flat(gate.endTwo);
    const Vec3 aheadSide = (lookAhead - endOne).Cross(along);
    const Vec3 referenceSide = (Flat(reference) - endOne).Cross(along);
    return aheadSide.Dot(referenceSide) > 0.0f;
}

Vec3 VesselPathFollower::OffShoreShift(const Core::NavEdge& entry) const {
    if (agent == nullptr || navMesh == nullptr) {
        return Vec3{};
    }
    const float room = 0.5f * agent->GetVesselWidth() + kBendSeaRoom;
    const Vec3 node = Flat(entry.GetPoint());
    const Vec3 middle = Flat(entry.GetStart() + entry.GetEnd()) * 0.5f;
    for (const Vec3* end : {&entry.GetStart(), &entry.GetEnd()}) {
        const Vec3 outward = Flat(*end) - node;
        const float toEnd = outward.HorizontalLength();
        const Vec3 along = Flat(*end) - middle;
        if (toEnd >= room || along.HorizontalLength() <= 0.0f) {
            continue;
        }
        // The water ends at this end when a point just beyond it is on no polygon the vessel floats in.
        const Vec3 beyond = along.Normalized();
        if (FindPolygonOf(*end + beyond) != nullptr) {
            continue;
        }
        // Room off that end, or the middle of an edge too short for it.
        const float halfLength = along.HorizontalLength();
        const Vec3 target = halfLength > room ? Flat(*end) - beyond * room : middle;
        return target - node;
    }
    return Vec3{};
}

bool VesselPathFollower::UnderHull(const Vec3& point) const {
    if (agent == nullptr) {
        return false;
    }
    const Vec3 heading = Flat(agent->GetHeading()).Normalized();
    const Vec3 offset = Flat(point - GetPosition());
    return std::fabs(offset.Dot(heading)) <= 0.5f * agent->GetVesselLength() &&
           std::fabs(offset.Dot(SideOf(heading))) <= 0.5f * agent->GetVesselWidth();
}

bool VesselPathFollower::DecideReached(const std::vector<const Core::NavEdge*>& upcoming) const {
    if (adjustedNodes.size() >= 2 || upcoming.size() >= 2) {
        const AdjustedNode& front = adjustedNodes.front();
        // Passed, or come as close to its target point as its approach margin allows.
        // The turn onto the next leg starts early only inside a region: the search in the next region
        // starts from where the vessel is, which must be in it (so an entry is passed by its gate, or
        // near the node itself rather than near a target moved out of the bend).
        const std::vector<Core::NavEdge>& nodes = path->GetNodes();
        const std::size_t cursor = path->GetCursor();
        const bool insideRegion = cursor + 1 < nodes.size() && currentNode == &nodes[cursor];
        const Vec3 target = insideRegion ? front.targetPoint : front.targetPoint - front.bendShift;
        return HasPassed(front.gate, front.beyond) || UnderHull(front.sourcePoint) ||
               HorizontalDistance(GetPosition(), target) <
                   std::max(front.approachMargin, insideRegion ? front.turnAdvance : 0.0f);
    }
    if (adjustedNodes.empty()) {
        return true;
    }
    // The last node: near enough, or (for a gate) inside the polygon it leads into.
    const Vec3 position = GetPosition();
    const float distance = HorizontalDistance(position, currentNode->GetPoint());
    if (distance < std::max(goalReachingDistance, adjustedNodes.front().turnAdvance)) {
        return true;
    }
    // A goal passed abeam within half a hull length counts: a long hull cannot always be brought onto
    // the point itself, nor lie stopped with its middle on it.
    const AdjustedNode& front = adjustedNodes.front();
    if (IsGoalGate(front.crossing) && agent != nullptr) {
        const float reach = 0.5f * agent->GetVesselLength();
        const Vec3 port = SideOf(front.travel);
        const Gate abeam{front.sourcePoint - port, front.sourcePoint + port};
        if (distance < reach && HasPassed(abeam, front.sourcePoint + front.travel * kSteeringMergeDistance)) {
            return true;
        }
    }
    return currentNode->GetLength() > 0.0f && currentNode->GetPolygon() != nullptr &&
           Core::NavMesh::IsPointInPolygon(position, currentNode->GetPolygon());
}

bool VesselPathFollower::StopsAtCurrentGoal() const {
    const bool stoppingMode = mode == static_cast<int>(CustomEnums::PathFollowMode::Wait) ||
                              mode == static_cast<int>(CustomEnums::PathFollowMode::Disappear);
    return stoppingMode && goalIndex + 1 >= globalGoals.size();
}

float VesselPathFollower::GetStopDistance() const {
    if (adjustedNodes.empty() || !IsGoalGate(adjustedNodes.back().crossing)) {
        return FLT_MAX;
    }
    // Where the mode lets the vessel lie at its last goal, it stops within the reaching distance; where
    // it is to stop short of the goal (following another vessel), that far short.
    const float stopShort = agent != nullptr ? agent->GetStopShortOfGoal() : -1.0f;
    if (!StopsAtCurrentGoal() && stopShort < 0.0f) {
        return FLT_MAX;
    }
    // Along the target points still ahead to the goal.
    Vec3 from = GetPosition();
    float distance = 0.0f;
    for (std::size_t i = nodeReached ? 1 : 0; i < adjustedNodes.size(); ++i) {
        distance += HorizontalDistance(from, adjustedNodes[i].targetPoint);
        from = adjustedNodes[i].targetPoint;
    }
    return std::max(distance - std::max(goalReachingDistance, stopShort), 0.0f);
}

float VesselPathFollower::GetRoomAbeam(bool toPort, float upTo) const {
    if (agent == nullptr) {
        return FLT_MAX;
    }
    const Vec3 position = GetPosition();
    const Core::NavPolygon* polygon = FindPolygonOf(position);
    if (polygon == nullptr) {
        return 0.0f;
    }
    const Vec3 port = SideOf(Flat(agent->GetHeading()).Normalized());
    return ReachAcross(polygon, position, toPort ? port : -port, upTo);
}

bool VesselPathFollower::IsNodeReached() {
    if (currentNode == nullptr) {
        return false;
    }
    const std::vector<const Core::NavEdge*> upcoming = UpcomingNodes();
    UpkeepAdjustedNodes(upcoming);
    const bool reached = DecideReached(upcoming);
    const double now = Core::EngineClock::NowMilliseconds();
    if (reached || now - lastEvaluationMs >= adjustedNodeEvaluationTimeMs) {
        ReevaluateAdjustedNodes();
        lastEvaluationMs = now;
    }
    if (reached) {
        restartCount = 0;
    }
    nodeReached = reached;
    return reached;
}
