/*
 * Takes the agent out of every area of its main when it is destroyed, and tests points through the
 * follower's polygon look-up and clearance.
 */
#include "aimain/RADAgent.h"

#include "Core/NavPolygon.h"
#include "aimain/PathFollower.h"
#include "aimain/RADMain.h"

RADAgent::~RADAgent() {
    RADMain::RemoveAgentFromAllAreas(this);
}

bool RADAgent::CanUsePoint(const OrloMathLib::Vec3& position) const {
    const PathFollower* follower = GetPathFollower();
    if (follower == nullptr) {
        return false;
    }
    const Core::NavPolygon* polygon = follower->FindPolygonOf(position);
    if (polygon == nullptr) {
        return false;
    }
    // A negative clearance counts as unlimited; a clearance equal to the path width fails.
    return polygon->GetClearance() < 0.0f || polygon->GetClearance() > follower->GetPathWidth();
}
