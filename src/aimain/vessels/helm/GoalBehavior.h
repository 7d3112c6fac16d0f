#pragma once
// The helm behaviour that steers through the next waypoint gate of the path at a sensible speed.

#include <optional>

#include "aimain/vessels/helm/Behavior.h"

/// The goal's view of its current gate, as relative bearings: the window [lo, hi] through the gate
/// (contiguous, so it may reach past +-pi), the aim angle inside it, and the speed to sail.
struct GoalWindow {
    float lo = 0.0f;
    float hi = 0.0f;
    float aimAngle = 0.0f;
    float desiredSpeed = 0.0f;
};

/// Builds a ridge of utility over yaw that peaks at the aim bearing and the desired speed, falls to the
/// gate's edges and to zero on the far side of the circle.
class GoalBehavior : public Behavior {
public:
    explicit GoalBehavior(HelmVessel* vessel);
    ~GoalBehavior() override;

    void DebugDraw(CoreFramework::DebugRenderer* renderer, float extra) const override;
    void ComputePieces() override;

    /// The window, aim and speed for the vessel's current waypoint; empty without one.
    std::optional<GoalWindow> ComputeWindow() const;
};
