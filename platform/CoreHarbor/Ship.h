#pragma once
// A ship: a static mesh entity that follows a target object and may carry a dynamics actor.

#include <memory>

#include "Core/StaticMeshEntity.h"
#include "Dynamics/Actor.h"

namespace CoreHarbor {

/// Each frame the ship moves towards its target object (at most its follow speed) and takes
/// the target's yaw; with a dynamics actor it reports its speed as "SpeedOverGround".
class Ship : public Core::StaticMeshEntity {
public:
    using Core::StaticMeshEntity::StaticMeshEntity;
    ~Ship() override;

    /// The object the ship follows, or null.
    Core::I3DObject* Target() const { return _target; }
    void SetTarget(Core::I3DObject* target) { _target = target; }
    /// Puts the target back onto the ship's own position and rotation.
    void ResetTarget();

    /// The ship's dynamics actor, or null.
    ::Dynamics::Actor* Dynamics() const { return _dynamics.get(); }
    void SetDynamics(std::unique_ptr<::Dynamics::Actor> actor);

    float GetFollowSpeed() const { return _followSpeed; }
    void SetFollowSpeed(float metresPerSecond) { _followSpeed = metresPerSecond; }

    void AdvanceFrame(float dt) override;
    void OnObjectRemoved(Core::I3DObject* removed) override;

private:
    Core::I3DObject* _target = nullptr;
    std::unique_ptr<::Dynamics::Actor> _dynamics;
    float _followSpeed = 30.0f;
};

}  // namespace CoreHarbor
