#pragma once
// A helm piece that forbids the actions inside its box for its behaviour.

#include "aimain/vessels/helm/IvPPiece.h"

/// Forbids its box: it never extends the search, so an action inside it can only be chosen when
/// another piece of the same behaviour covers that action.
class IllegalActionIvPPiece : public IvPPiece {
public:
    IllegalActionIvPPiece(float yawLow_, float yawHigh_, float speedLow_, float speedHigh_);

    bool CombineInto(const IvPPiece& combined, int index, IvPSolver& solver, float weight) const override;
    void DebugDraw(CoreFramework::DebugRenderer* renderer, const OrloMathLib::Vec3& vesselPosition,
                   float vesselYaw, const OrloMathLib::Vec4& colour) const override;
};
