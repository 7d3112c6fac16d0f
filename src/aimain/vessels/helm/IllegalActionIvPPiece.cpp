/*
 * A forbidding piece has no utility to add, so it ends the search branch instead of extending it.
 */
#include "aimain/vessels/helm/IllegalActionIvPPiece.h"

#include <cfloat>

// Both slopes are flat and the offset is -FLT_MAX.
IllegalActionIvPPiece::IllegalActionIvPPiece(float yawLow_, float yawHigh_, float speedLow_, float speedHigh_)
    : IvPPiece(yawLow_, yawHigh_, speedLow_, speedHigh_, 0.0f, 0.0f, -FLT_MAX) {}

// It reports the overlap but builds no combined box and expands nothing below it.
bool IllegalActionIvPPiece::CombineInto(const IvPPiece& combined, int, IvPSolver&, float) const {
    return Intersects(combined, *this);
}

// It draws nothing.
void IllegalActionIvPPiece::DebugDraw(CoreFramework::DebugRenderer*, const OrloMathLib::Vec3&, float,
                                      const OrloMathLib::Vec4&) const {}
