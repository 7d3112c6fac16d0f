#pragma once
// The actuator of a vessel agent: reads the steered object's pose, speed and damage, and turns
// the helm's target yaw and speed into one frame of motion within the physics model's limits.

#include <string>

#include "OrloMathLib/OrloMathLib.h"
#include "aimain/vessels/HelmAction.h"
#include "aimain/vessels/VesselGeometry.h"

class ControlledVessel;
class PhysicsModel;

namespace Core {
class I3DObject;
}
namespace Dynamics {
class Actor;
enum class DynamicsComponentType : int;
}  // namespace Dynamics

/// Measures and moves the scene object a vessel agent steers (its own or its ship's target).
class VesselControl {
public:
    /// Reads "ControlIsPassive", "PreventAIAICollision" and "TargetObjectResetDistance" from the
    /// agent's configuration (defaults when the agent has none).
    VesselControl(ControlledVessel* agent, Core::I3DObject* steeredObject);
    virtual ~VesselControl() = default;

    /// Moves the steered object by one frame towards the target yaw and speed.
    virtual void PostUpdate(float dt);
    /// Reads pose, speed and damage of the steered object and lays out the boxes.
    virtual void PreUpdate(float dt);

    /// Takes the helm's action: target speed, and target yaw = current yaw + yaw change.
    void ApplyAction(const HelmAction& action);

    /// Damage above which the vessel only slows down and no longer turns.
    static constexpr float kHeavyDamage = 50.0f;

    OrloMathLib::Vec3 position;
    /// Unit heading (cos yaw, 0, sin yaw): an increasing yaw turns towards the side vector.
    OrloMathLib::Vec3 direction;
    OrloMathLib::Vec3 velocity;
    /// The heading turned a quarter towards port.
    OrloMathLib::Vec3 side;
    OrloMathLib::Vec3 previousPosition;
    OrloMathLib::Vec3 plannedVelocity;
    float plannedYaw = 0.0f;
    float speed = 0.0f;
    float yaw = 0.0f;
    float damage = 0.0f;
    float damageFactor = 0.0f;
    float targetSpeed = 0.0f;
    float targetYaw = 0.0f;
    float turnRate = 0.0f;
    /// Speed-dependent safety domain around the hull.
    VesselGeometry::BoxCorners domainBox{};
    VesselGeometry::BoxCorners hullBox{};
    ControlledVessel* agent = nullptr;
    Core::I3DObject* steeredObject = nullptr;
    bool controlIsPassive = false;
    bool preventAIAICollision = false;
    float targetObjectResetDistance = 0.0f;

private:
    /// Puts the ship's target back when the ship has fallen behind it; false when the rest of
    /// the frame's measuring is to be skipped.
    bool ResetTargetWhenBehind(float dt);
    void MeasurePlannedCourse();
    void ReadDamage();
    void LayOutBoxes();
    /// False when the moved hull would overlap a vessel that is not player-driven; sets the
    /// agent's player-contact flag when it would overlap only player-driven ones.
    bool MayMoveBy(const OrloMathLib::Vec3& move);

    /// A dynamics parameter of the actor's first component of the base type; 0 and one log
    /// line in the dynamics logger when the component lacks it. False without such a component.
    static bool ReadActorParameter(const Dynamics::Actor& actor, Dynamics::DynamicsComponentType baseType,
                                   const std::string& name, float& value);

    PhysicsModel* GetPhysicsModel() const;
};
