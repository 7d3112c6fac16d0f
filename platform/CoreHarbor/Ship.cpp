/*
 * Each frame moves the ship horizontally towards its target, turns it to the target's yaw and
 * writes the speed it reached into the actor's first motion component.
 */
#include "CoreHarbor/Ship.h"

#include <algorithm>
#include <cmath>

namespace CoreHarbor {

Ship::~Ship() = default;

void Ship::ResetTarget() {
    if (_target) {
        _target->SetPos(GetRealPos());
        _target->SetRot(Rotation());
    }
}

void Ship::SetDynamics(std::unique_ptr<::Dynamics::Actor> actor) {
    _dynamics = std::move(actor);
}

void Ship::AdvanceFrame(float dt) {
    if (_target && dt > 0.0f) {
        const OrloMathLib::Vec3d from = GetRealPos();
        const OrloMathLib::Vec3d to = _target->GetRealPos();
        const double dx = to.x - from.x;
        const double dz = to.z - from.z;
        const double distance = std::sqrt(dx * dx + dz * dz);
        // The step is capped by the remaining distance so the ship stops on the target: 10 m away
        // at 30 m/s with dt 0.5 it steps 10, not 15.
        const double step = std::min(distance, static_cast<double>(_followSpeed) * dt);
        // Zero distance is skipped so the direction is never divided by it; the height stays the
        // ship's own.
        if (distance > 0.0) {
            SetPos({from.x + dx * step / distance, from.y, from.z + dz * step / distance});
        }
        const OrloMathLib::Vec3 ypr = GetRotYPR();
        RotateYPR({_target->GetRotYPR().x - ypr.x, 0.0f, 0.0f});
        if (_dynamics) {
            if (auto* motion =
                    _dynamics->GetFirstComponentOfBase(::Dynamics::DynamicsComponentType::Motion)) {
                motion->GetParameters().Set("SpeedOverGround", static_cast<float>(step / dt));
            }
        }
    }
    StaticMeshEntity::AdvanceFrame(dt);
}

// Drops the pointer when the followed object is removed, so later frames stop following it.
void Ship::OnObjectRemoved(Core::I3DObject* removed) {
    if (_target == removed) {
        _target = nullptr;
    }
}

}  // namespace CoreHarbor
