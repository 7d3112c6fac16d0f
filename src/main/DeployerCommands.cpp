/*
 * Thin wrappers that route the deployer commands to the main's area table and to RADMain's static
 * agent-to-area calls.
 */
#include "main/DeployerCommands.h"

#include "aimain/AIAgentBase.h"
#include "aimain/AIMainBase.h"

namespace DeployerCommands {

void AddPointToArea(AIMainBase& main, const std::string& areaName, const OrloMathLib::Vec3& areaLocation,
                    float areaRadius, const OrloMathLib::Vec3& pointLocation, float pointYaw, int pointType) {
    main.GetOrCreateArea(areaName, areaLocation, areaRadius)->AddPoint(pointType, pointLocation, pointYaw);
}

void AddAgentToArea(AIAgentBase& agent, const std::string& areaName) {
    // RADMain's calls take pointers; passing the reference's address always gives a non-null one.
    RADMain::AddAgentToArea(&agent, areaName);
}

void AddAgentToAllAreas(AIAgentBase& agent) {
    RADMain::AddAgentToAllAreas(&agent);
}

}  // namespace DeployerCommands
