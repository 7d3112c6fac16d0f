#pragma once
// The random agent deployer's side of an agent: the area it was deployed from and its last point.

#include "OrloMathLib/OrloMathLib.h"

class DeployArea;
class PathFollower;
class RADMain;

/// What the deployer keeps and asks of an agent: its path follower, a size and whether it can use a
/// point. An agent leaves every area of its main when it is destroyed.
class RADAgent {
public:
    RADAgent() = default;
    virtual ~RADAgent();
    RADAgent(const RADAgent&) = delete;
    RADAgent& operator=(const RADAgent&) = delete;

    virtual PathFollower* GetPathFollower() const = 0;
    /// Size measure used to order agents in a deployment area (larger first).
    virtual float GetRADSize() const { return 0.0f; }
    /// True when the path follower finds a polygon under the point (with its search depth) whose
    /// clearance is unlimited or wider than the follower's path width. False without a follower.
    virtual bool CanUsePoint(const OrloMathLib::Vec3& position) const;

    DeployArea* GetDeployArea() const { return _area; }
    RADMain* GetRADMain() const { return _radMain; }
    /// Set by the main that adds the agent.
    void SetRADMain(RADMain* main) { _radMain = main; }
    /// Index (in its area) of the point last handed to the agent; −1 before the first.
    int GetPointIndex() const { return _pointIndex; }

private:
    friend class DeployArea;
    friend class RADMain;

    DeployArea* _area = nullptr;  // not owned
    RADMain* _radMain = nullptr;  // not owned
    int _pointIndex = -1;
};
