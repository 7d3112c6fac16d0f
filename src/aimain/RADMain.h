#pragma once
// The random agent deployer's side of an AI main: its named deployment areas and the deployment rule.

#include <map>
#include <memory>
#include <string>

#include "OrloMathLib/OrloMathLib.h"
#include "aimain/DeployArea.h"

class RADAgent;

/// Owns the main's deployment areas and restarts their agents when the main's point of interest
/// enters one. The questions it asks the main have defaults that suit mains without a point of
/// interest.
class RADMain {
public:
    RADMain();
    /// Deletes every area.
    virtual ~RADMain();
    RADMain(const RADMain&) = delete;
    RADMain& operator=(const RADMain&) = delete;

    virtual bool IsPointFree(const OrloMathLib::Vec3& /*position*/) const { return true; }
    virtual OrloMathLib::Vec3 GetFocusPosition() const { return {}; }
    virtual unsigned GetRADAgentsCount() const { return 0; }
    virtual RADAgent* AtRADAgent(unsigned /*index*/) const { return nullptr; }

    /// The area of that name; a new empty one with this centre and radius when there is none (an
    /// existing area keeps its own).
    DeployArea* GetOrCreateArea(const std::string& name, const OrloMathLib::Vec3& center, float radius);
    /// The area of that name, or null.
    DeployArea* FindArea(const std::string& name) const;
    const std::map<std::string, std::unique_ptr<DeployArea>>& GetAreas() const { return _areas; }

    /// Lists the agent in the named area of its own main; nothing without a main or such an area.
    static void AddAgentToArea(RADAgent* agent, const std::string& name);
    /// Lists the agent in every area of its own main, in name order.
    static void AddAgentToAllAreas(RADAgent* agent);
    /// Takes the agent out of every area of its own main.
    static void RemoveAgentFromAllAreas(RADAgent* agent);

    /// Restarts the agents of every area (in name order) that contains the focus position, unless
    /// they were last deployed from that area: each path follower drops its goals and starts again
    /// at goal 0, which in the "UseRAD" mode draws its points from the area.
    void UpdateDeployment();

private:
    std::map<std::string, std::unique_ptr<DeployArea>> _areas;
};
