/*
 * Builds the point list and agent list of a deployment area and hands points out to agents. Points
 * are merged by horizontal distance, and agents are kept sorted largest first. Both picks share
 * one random draw. The draw refuses the agent's own last point, points still resting, points the
 * agent cannot use and points the main reports taken. A successful pick records the point index on
 * the agent and restarts that point's reuse timer.
 */
#include "aimain/DeployArea.h"

#include <algorithm>
#include <utility>

#include "Core/EngineRandom.h"
#include "aimain/RADAgent.h"
#include "aimain/RADMain.h"

DeployArea::DeployArea(std::string name_, const OrloMathLib::Vec3& center_, float radius_)
    : name(std::move(name_)), center(center_), radius(radius_) {}

void DeployArea::AddPoint(int type, const OrloMathLib::Vec3& position, float yaw) {
    // Only the horizontal distance is compared, at most kMergeDistance; the first listed point
    // that matches is reused.
    auto point = std::find_if(points.begin(), points.end(), [&position](const DeployPoint& candidate) {
        return (candidate.position - position).HorizontalLength() <= kMergeDistance;
    });
    if (point != points.end()) {
        point->ClearReuseTimer();
    } else {
        DeployPoint added;
        added.position = position;
        added.yaw = yaw;
        points.push_back(added);
        // The iterator is re-pointed at the appended element, because find_if returned end() and
        // push_back may have moved the storage.
        point = points.end() - 1;
    }
    switch (type) {
        case 0:
            point->isStart = true;
            break;
        case 2:
            point->isDestination = true;
            break;
        case 3:
            point->isExit = true;
            break;
        // Type 1 and every unknown value arrive here.
        default:
            point->isSpawn = true;
            break;
    }
}

void DeployArea::AddAgent(RADAgent* agent) {
    if (agent == nullptr || std::find(agents.begin(), agents.end(), agent) != agents.end()) {
        return;
    }
    const float size = agent->GetRADSize();
    // Inserting before the first strictly smaller agent keeps the list largest first and puts a
    // new agent after equals: sizes 5,3 plus a new 3 give 5,3,3, with the new agent last.
    const auto smaller = std::find_if(agents.begin(), agents.end(),
                                      [size](RADAgent* listed) { return listed->GetRADSize() < size; });
    agents.insert(smaller, agent);
}

void DeployArea::RemoveAgent(RADAgent* agent) {
    std::erase(agents, agent);
}

template <class IsWanted>
int DeployArea::DrawPoint(RADAgent* agent, IsWanted isWanted) {
    const int count = static_cast<int>(points.size());
    const RADMain* main = agent->GetRADMain();
    for (int attempt = 0; attempt < kPickAttempts; ++attempt) {
        // Every point can be drawn, the last one included.
        const int index = count == 1 ? 0 : Core::EngineRandom::Next() % count;
        const DeployPoint& point = points[static_cast<std::size_t>(index)];
        // A null main skips only the free-point test.
        if (index != agent->GetPointIndex() && isWanted(point) && point.IsAvailable() &&
            agent->CanUsePoint(point.position) && (main == nullptr || main->IsPointFree(point.position))) {
            return index;
        }
    }
    return -1;
}

bool DeployArea::PickDestination(RADAgent* agent, OrloMathLib::Vec3& out) {
    if (agent == nullptr || points.empty()) {
        return false;
    }
    const int index =
        DrawPoint(agent, [](const DeployPoint& point) { return point.isDestination || point.isExit; });
    if (index < 0) {
        return false;
    }
    DeployPoint& point = points[static_cast<std::size_t>(index)];
    out = point.position;
    agent->_pointIndex = index;
    point.StartReuseTimer();
    return true;
}

bool DeployArea::PickSpawnPoint(RADAgent* agent, OrloMathLib::Vec3& out, float& yaw, bool allowStart,
                                bool* wasSpawn) {
    if (agent == nullptr || points.empty()) {
        return false;
    }
    const int index = DrawPoint(agent, [allowStart](const DeployPoint& point) {
        return point.isSpawn || (allowStart && point.isStart);
    });
    if (index < 0) {
        return false;
    }
    DeployPoint& point = points[static_cast<std::size_t>(index)];
    out = point.position;
    yaw = point.yaw;
    // A point that is both start and spawn reports true; a point that is only a start point
    // reports false.
    if (wasSpawn != nullptr) {
        *wasSpawn = point.isSpawn;
    }
    agent->_pointIndex = index;
    point.StartReuseTimer();
    return true;
}
