#include "main/DeployerCommands.h"

// The deployer's areas and points come with the path follower; until they exist no area can be
// created or joined, and every call says so.

namespace DeployerCommands {

bool AddPointToArea(AIMainBase& /*main*/, const std::string& /*areaName*/,
                    const OrloMathLib::Vec3& /*areaLocation*/, float /*areaRadius*/,
                    const OrloMathLib::Vec3& /*pointLocation*/, float /*pointYaw*/, int /*pointType*/) {
    return false;
}

bool AddAgentToArea(AIAgentBase& /*agent*/, const std::string& /*areaName*/) {
    return false;
}

bool AddAgentToAllAreas(AIAgentBase& /*agent*/) {
    return false;
}

}  // namespace DeployerCommands
