#pragma once
// The random agent deployer's view of an agent.

#include "OrloMathLib/OrloMathLib.h"

class PathFollower;

/// What the deployer needs of an agent: its path follower, a size and whether it can use a point.
class RADAgent {
public:
    virtual ~RADAgent() = default;

    virtual PathFollower* GetPathFollower() const = 0;
    /// Size measure used to order agents in a deployment area (larger first).
    virtual float GetRADSize() const { return 0.0f; }
    /// An agent without a path follower cannot be sent anywhere.
    virtual bool CanUsePoint(const OrloMathLib::Vec3& /*position*/) const {
        return GetPathFollower() != nullptr;
    }
};
