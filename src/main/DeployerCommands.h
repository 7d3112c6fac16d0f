#pragma once
// The command channel's calls into the random agent deployer.

#include <string>

#include "OrloMathLib/OrloMathLib.h"

class AIAgentBase;
class AIMainBase;

/// What the deployer commands ask of a main's or an agent's deployer side. Each call answers
/// false while the module has no deployer areas, so the command can say that nothing was done.
namespace DeployerCommands {

/// Gets or creates the named area (centre and radius apply to a new area) and adds the point.
bool AddPointToArea(AIMainBase& main, const std::string& areaName, const OrloMathLib::Vec3& areaLocation,
                    float areaRadius, const OrloMathLib::Vec3& pointLocation, float pointYaw, int pointType);
/// The agent joins the named area of its deployer main (nothing when either is missing).
bool AddAgentToArea(AIAgentBase& agent, const std::string& areaName);
/// The agent joins every area of its deployer main.
bool AddAgentToAllAreas(AIAgentBase& agent);

}  // namespace DeployerCommands
