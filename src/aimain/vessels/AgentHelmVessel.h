#pragma once
// The vessel agent as its helm sees it: control, physics model, configuration, path and orders.

#include "aimain/vessels/helm/HelmVessel.h"

class AIAgentVessel;

/// Answers the helm's questions from the parts of one vessel agent (owned by that agent).
class AgentHelmVessel : public HelmVessel {
public:
    explicit AgentHelmVessel(AIAgentVessel* agent) : _agent(agent) {}

    OrloMathLib::Vec3 GetPosition() const override;
    OrloMathLib::Vec3 GetForward() const override;
    OrloMathLib::Vec3 GetSide() const override;
    float GetSpeed() const override;
    float GetYaw() const override;
    float GetTargetYaw() const override;

    float GetMaxSpeed() const override;
    float GetPreferredSpeed() const override;
    float GetSpeedForTurnRate(float turnRate) const override;
    float GetTurnDiameter(float speed) const override;

    bool GetConfigurationBool(int key) const override;
    float GetConfigurationFloat(int key) const override;

    bool GetDoLODCheck() const override;
    int GetLODLevel() const override;

    const WaypointQueue* GetWaypointQueue() const override;
    /// The narrowest gate of the path follower's queue; the largest float without a follower.
    float GetPathWidth() const override;

    Behavior* TakeNewSpeedCommandBehavior() override;
    void OnSpeedCommandBehaviorDestroyed(const SpeedCommandBehavior* behavior) override;

private:
    AIAgentVessel* _agent;  // owner
};
