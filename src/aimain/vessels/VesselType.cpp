/*
 * Keeps the hull's half-diagonal radius in step whenever length or width changes.
 */
#include "aimain/vessels/VesselType.h"

#include <cmath>

VesselType::VesselType() : _physicsModel(std::make_unique<PeakInterpolationPhysicsModel>()) {
    RecomputeRadius();
}

void VesselType::SetLength(float length) {
    _length = length;
    RecomputeRadius();
}

void VesselType::SetWidth(float width) {
    _width = width;
    RecomputeRadius();
}

void VesselType::RecomputeRadius() {
    // Defaults 30 by 6 give sqrt(225 + 9), about 15.3.
    _radius = std::sqrt(0.25f * _length * _length + 0.25f * _width * _width);
}
