#include "aimain/vessels/VesselPathFollower.h"

#include <algorithm>
#include <cmath>

#include "Core/EngineClock.h"
#include "Core/NavEdge.h"
#include "Core/NavMesh.h"
#include "Core/Path.h"
#include "CustomEnums/PathFollowMode.h"
#include "aimain/DeployArea.h"
#include "aimain/RADAgent.h"
#include "aimain/vessels/AgentConfiguration.h"
#include "aimain/vessels/PathVessel.h"
#include "aimain/vessels/VesselAgentConfigurationManager.h"

using OrloMathLib::Vec3;

namespace {

/// Source points closer than this are the same node (the front of the queue after a pass).
constexpr float kPassedFrontTolerance = 0.0001f;
/// Source points closer than this are the same node (the rest of the queue).
constexpr float kSameNodeTolerance = 0.001f;

Vec3 OnWater(const Vec3& point) {
    return {point.x, 0.0f, point.z};
}

float HorizontalDistance(const Vec3& a, const Vec3& b) {
    return (a - b).HorizontalLength();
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
    return agent != nullptr ? agent->GetWidth() : 0.0f;
}

float VesselPathFollower::GetPathHeight() const {
    return agent != nullptr ? agent->GetHeight() : -1.0f;
}

float VesselPathFollower::GetPathDepth() const {
    return agent != nullptr ? -agent->GetDraught() : 0.0f;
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
        agent->Stop();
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
            agent->Stop();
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

void VesselPathFollower::UpkeepAdjustedNodes(const std::vector<const Core::NavEdge*>& upcoming) {
    // After a pass the front is the node left behind.
    if (nodeReached && !adjustedNodes.empty() &&
        HorizontalDistance(adjustedNodes.front().sourcePoint, currentNode->GetPoint()) >
            kPassedFrontTolerance) {
        adjustedNodes.pop_front();
    }
    // The queue must follow the nodes ahead; from the first that does not (a new path), it is rebuilt.
    std::size_t kept = 0;
    while (kept < adjustedNodes.size() && kept < upcoming.size() &&
           HorizontalDistance(adjustedNodes[kept].sourcePoint, upcoming[kept]->GetPoint()) <=
               kSameNodeTolerance) {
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
        waypoint.gate.endOne = node.GetStart();
        waypoint.gate.endTwo = node.GetEnd();
        waypoint.sourcePoint = node.GetPoint();
        waypoint.targetPoint = node.GetPoint();
        waypoint.polygon = node.GetPolygon();
        adjustedNodes.push_back(waypoint);
        SteerWaypoint(adjustedNodes.size() - 1);
    }
    pathWidth = FLT_MAX;
    for (const AdjustedNode& waypoint : adjustedNodes) {
        const float width = HorizontalDistance(waypoint.gate.endOne, waypoint.gate.endTwo);
        if (width > 0.0f) {
            pathWidth = std::min(pathWidth, width);
        }
    }
}

void VesselPathFollower::SteerWaypoint(std::size_t index) {
    AdjustedNode& waypoint = adjustedNodes[index];
    AdjustedNode* predecessor = index > 0 ? &adjustedNodes[index - 1] : nullptr;
    const Vec3 from = predecessor != nullptr ? predecessor->sourcePoint : GetPosition();
    const float width = HorizontalDistance(waypoint.gate.endOne, waypoint.gate.endTwo);
    // Hysteresis: a run of channel waypoints keeps its flag over the wider band, so that edges
    // near a bound do not flag every other waypoint.
    const bool inBand = predecessor != nullptr && predecessor->channelFlag
                            ? starboardLowerBoundZigZag < width && width < starboardUpperBoundZigZag
                            : starboardLowerBound < width && width < starboardUpperBound;
    waypoint.channelFlag = stayOnStarboard && inBand;

    Vec3 travel = OnWater(waypoint.sourcePoint - from);
    if (travel.HorizontalLength() <= 0.0f && agent != nullptr) {
        travel = OnWater(agent->GetHeading());
    }
    travel = travel.Normalized();
    if (waypoint.channelFlag) {
        const Vec3 middle = (waypoint.gate.endOne + waypoint.gate.endTwo) * 0.5f;
        const Vec3 port{-travel.z, 0.0f, travel.x};
        const Vec3 starboardEnd = OnWater(waypoint.gate.endOne - middle).Dot(port) < 0.0f
                                      ? waypoint.gate.endOne
                                      : waypoint.gate.endTwo;
        waypoint.targetPoint = (middle + starboardEnd) * 0.5f;
    } else {
        waypoint.targetPoint = waypoint.sourcePoint;
    }
    const float leg = HorizontalDistance(waypoint.sourcePoint, from);
    waypoint.approachMargin =
        std::min(0.1f * leg, kSteeringMergeDistance) * (waypoint.channelFlag ? 5.0f : 1.0f);

    if (predecessor != nullptr &&
        HorizontalDistance(predecessor->targetPoint, waypoint.targetPoint) < kSteeringMergeDistance) {
        predecessor->targetPoint = (predecessor->targetPoint + waypoint.targetPoint) * 0.5f;
    }
}

void VesselPathFollower::ReevaluateAdjustedNodes() {
    for (std::size_t i = 0; i < adjustedNodes.size(); ++i) {
        adjustedNodes[i].targetPoint = adjustedNodes[i].sourcePoint;
    }
    for (std::size_t i = 0; i < adjustedNodes.size(); ++i) {
        SteerWaypoint(i);
    }
}

bool VesselPathFollower::HasPassed(const Core::NavEdge& node, const Vec3& reference) const {
    if (agent == nullptr) {
        return false;
    }
    const Vec3 lookAhead = OnWater(agent->GetPosition() + agent->GetHeading() * kLookAheadDistance);
    const Vec3 endOne = OnWater(node.GetStart());
    const Vec3 along = endOne - OnWater(node.GetEnd());
    const Vec3 aheadSide = (lookAhead - endOne).Cross(along);
    const Vec3 referenceSide = (OnWater(reference) - endOne).Cross(along);
    return aheadSide.Dot(referenceSide) > 0.0f;
}

bool VesselPathFollower::DecideReached(const std::vector<const Core::NavEdge*>& upcoming) const {
    if (adjustedNodes.size() >= 2) {
        return HasPassed(*currentNode, adjustedNodes[1].targetPoint);
    }
    if (upcoming.size() >= 2) {
        return HasPassed(*currentNode, upcoming[1]->GetPoint());
    }
    if (adjustedNodes.empty()) {
        return true;
    }
    // The last node: near enough, or (for a gate) inside the polygon it leads into.
    const Vec3 position = GetPosition();
    if (HorizontalDistance(position, currentNode->GetPoint()) < goalReachingDistance) {
        return true;
    }
    return currentNode->GetLength() > 0.0f && currentNode->GetPolygon() != nullptr &&
           Core::NavMesh::IsPointInPolygon(position, currentNode->GetPolygon());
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
