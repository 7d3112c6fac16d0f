#pragma once
// Reads what the runner reports about an agent: configuration, speeds, order, path-follower state.

#include <string>
#include <vector>

#include "OrloMathLib/OrloMathLib.h"

class AIMainBase;

namespace Core {
class I3DObject;
class NavMesh;
}  // namespace Core

namespace Seasim {

/// What an agent shows at one moment; fields a kind of agent does not have stay unset.
struct AgentView {
    bool present = false;
    std::string main;
    std::string configuration;
    std::string vesselClass;
    bool hasControl = false;
    double speed = 0.0;
    double targetSpeed = 0.0;
    std::string command;
    std::string state;
    int goal = -1;
    int goals = -1;
    /// The path follower has just arrived at its current goal (and moves on at its next update).
    bool atGoal = false;
    /// The path follower is on its way to a goal (searching, walking a region's path, heading for a region
    /// entry or the goal).
    bool following = false;
    /// The way ahead as the follower planned it (current node first, goal last); empty while it searches.
    std::vector<OrloMathLib::Vec3> plannedWay;
    /// The navigation mesh of the agent's main (null when it has none).
    const Core::NavMesh* mesh = nullptr;
};

/// Finds the agent attached to a scene object in the script's AI mains and reads it.
class AgentReadout {
public:
    void SetMains(std::vector<AIMainBase*> mains) { _mains = std::move(mains); }
    const std::vector<AIMainBase*>& Mains() const { return _mains; }
    /// False (view.present false) when no main has an agent for the object.
    bool ReadAgent(Core::I3DObject* object, AgentView& view) const;

private:
    std::vector<AIMainBase*> _mains;
};

}  // namespace Seasim
