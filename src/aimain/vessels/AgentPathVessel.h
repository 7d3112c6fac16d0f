#pragma once
// The vessel agent as its path follower sees it: pose, hull sizes, placing and its deployer side.

#include "aimain/vessels/PathVessel.h"

class AIAgentVessel;

/// Answers the path follower from the parts of one vessel agent (owned by that agent).
class AgentPathVessel : public PathVessel {
public:
    explicit AgentPathVessel(AIAgentVessel* agent) : _agent(agent) {}

    OrloMathLib::Vec3 GetPosition() const override;
    OrloMathLib::Vec3 GetHeading() const override;
    float GetWidth() const override;
    float GetHeight() const override;
    float GetDraught() const override;

    /// Places the agent's object (and the object its control steers, when that is another one).
    void PlaceAt(const OrloMathLib::Vec3& position) override;
    void SetObjectYaw(float yaw) override;
    void Stop() override;
    RADAgent* GetRADAgent() override;

private:
    AIAgentVessel* _agent;  // owner
};
