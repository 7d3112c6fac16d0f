#pragma once
// The command channel's calls into the random agent deployer.

#include <string>

#include "OrloMathLib/OrloMathLib.h"

class AIAgentBase;
class AIMainBase;

/// What the deployer commands do on a main's or an agent's deployer side.
namespace DeployerCommands {

/// Gets or creates the named area (centre and radius apply to a new area) and adds the point.
void AddPointToArea(AIMainBase& main, const std::string& areaName, const OrloMathLib::Vec3& areaLocation,
                    float areaRadius, const OrloMathLib::Vec3& pointLocation, float pointYaw, int pointType);
/// The agent joins the named area of its deployer main (nothing when either is missing).
void AddAgentToArea(AIAgentBase& agent, const std::string& areaName);
/// The agent joins every area of its deployer main (nothing without one).
void AddAgentToAllAreas(AIAgentBase& agent);

}  // namespace DeployerCommands
