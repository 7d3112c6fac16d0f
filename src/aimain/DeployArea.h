#pragma once
// A named deployment area: its centre and radius, its points and the agents it restarts.

#include <string>
#include <vector>

#include "aimain/DeployPoint.h"

class RADAgent;

/// An area of the random agent deployer. When the main's point of interest comes within its radius,
/// its agents are restarted and draw spawn points and destinations from its points.
class DeployArea {
public:
    /// Draws per pick before giving up.
    static constexpr int kPickAttempts = 1000;
    /// Points closer than this (horizontally) are one point.
    static constexpr float kMergeDistance = 1.0f;

    DeployArea(std::string name, const OrloMathLib::Vec3& center, float radius);

    /// Adds a point of a type (0 start, 2 destination, 3 exit, any other value spawn). A point within
    /// 1 m is reused (its yaw stays, its reuse timer is cleared) and gains the type.
    void AddPoint(int type, const OrloMathLib::Vec3& position, float yaw);
    /// Lists the agent once, after every agent of equal or larger size.
    void AddAgent(RADAgent* agent);
    /// Removes every occurrence of the agent.
    void RemoveAgent(RADAgent* agent);

    /// Draws a destination or exit point the agent can use and the main reports free, other than the
    /// agent's last point and not handed out within the last minute. On success writes it, remembers
    /// it as the agent's point, starts its reuse timer and returns true; otherwise leaves `out` alone.
    bool PickDestination(RADAgent* agent, OrloMathLib::Vec3& out);
    /// The same for a spawn point (or a start point when allowStart is set); also writes the point's
    /// yaw and, when asked, whether it is a spawn point.
    bool PickSpawnPoint(RADAgent* agent, OrloMathLib::Vec3& out, float& yaw, bool allowStart, bool* wasSpawn);

    const std::string& GetName() const { return name; }
    const OrloMathLib::Vec3& GetCenter() const { return center; }
    float GetRadius() const { return radius; }
    const std::vector<DeployPoint>& GetPoints() const { return points; }
    const std::vector<RADAgent*>& GetAgents() const { return agents; }

private:
    /// The draw shared by both picks: index of the accepted point, or −1 after every attempt failed.
    template <class IsWanted>
    int DrawPoint(RADAgent* agent, IsWanted isWanted);

    std::string name;
    OrloMathLib::Vec3 center;
    float radius;
    std::vector<DeployPoint> points;
    std::vector<RADAgent*> agents;  // not owned, largest first
};
