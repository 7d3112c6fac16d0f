#pragma once
// The helm behaviour that holds a commanded speed.

#include "aimain/vessels/helm/Behavior.h"

/// Prefers the commanded speed and forbids speeds further than 1.0 from it. Its pieces are computed
/// once and kept.
class SpeedCommandBehavior : public Behavior {
public:
    SpeedCommandBehavior(HelmVessel* vessel, float commandedSpeed);

    void DebugDraw(CoreFramework::DebugRenderer* renderer, float extra) const override;
    void UpdatePieces() override;
    void ComputePieces() override;

    float GetCommandedSpeed() const { return _commandedSpeed; }

private:
    float _commandedSpeed;
};
