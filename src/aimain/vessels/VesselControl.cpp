/*
 * Drives a vessel's scene object each frame in two halves around the helm's decision. PreUpdate
 * reads the object's pose and the ship's damage into the control's fields: position, yaw, speed,
 * direction, side, planned course and boxes. ApplyAction turns a helm action into a target speed
 * and a target yaw relative to that yaw. PostUpdate then moves and turns the object toward those
 * targets within the physics model's limits, holding position when the move would push into
 * another vessel's hull. A passive control only measures: PreUpdate derives speed from movement
 * and PostUpdate returns without moving anything.
 */
#include "aimain/vessels/VesselControl.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "Core/I3DObject.h"
#include "CoreHarbor/Ship.h"
#include "Dynamics/Actor.h"
#include "Dynamics/ObjectManager.h"
#include "Dynamics/Util.h"
#include "aimain/vessels/AgentConfiguration.h"
#include "aimain/vessels/ControlledVessel.h"
#include "aimain/vessels/VesselAgentConfigurationManager.h"
#include "aimain/vessels/VesselType.h"

using OrloMathLib::Vec3;
using namespace VesselGeometry;

namespace {

// Within this horizontal distance of the path node, the planned course is not re-measured and
// keeps its last values.
constexpr float kPlannedNodeDistance = 25.0f;

// Damage is a percentage. Values above kHeavyDamage count as heavy damage, not as damaged, and
// PostUpdate handles the two cases differently.
bool IsDamaged(float damage) {
    return damage > 0.0f && damage <= VesselControl::kHeavyDamage;
}

}  // namespace

VesselControl::VesselControl(ControlledVessel* owner, Core::I3DObject* steered)
    : agent(owner), steeredObject(steered) {
    // Without an agent or a configuration, the three settings keep their member defaults.
    if (const AgentConfiguration* configuration = agent ? agent->GetConfiguration() : nullptr) {
        controlIsPassive = configuration->GetBool(VesselKey::ControlIsPassive);
        preventAIAICollision = configuration->GetBool(VesselKey::PreventAIAICollision);
        targetObjectResetDistance = configuration->GetFloat(VesselKey::TargetObjectResetDistance);
    }
    // Where the object stands now: a passive control's first speed is measured from here, not from the
    // origin.
    if (steeredObject) {
        position = steeredObject->GetRealPos().ToVec3();
        position.y = 0.0f;
    }
}

PhysicsModel* VesselControl::GetPhysicsModel() const {
    const VesselType* type = agent ? agent->GetTypeRecord() : nullptr;
    return type ? type->GetPhysicsModel() : nullptr;
}

void VesselControl::PreUpdate(float dt) {
    if (!steeredObject) {
        return;
    }
    // The yaw is the object's first rotation angle plus a quarter turn, wrapped.
    yaw = WrapAngle(steeredObject->GetRotYPR().x + kHalfPi);
    // The old position is saved before it is overwritten, because the passive speed below is
    // measured from it.
    previousPosition = position;
    // When the target was reset and the ship has no dynamics actor, the rest of this frame's
    // measurement is skipped and last frame's values stay.
    if (!ResetTargetWhenBehind(dt)) {
        return;
    }
    position = steeredObject->GetRealPos().ToVec3();
    // Above kHeavyDamage the measured height is kept instead of being flattened to the water
    // plane.
    if (damage <= kHeavyDamage) {
        position.y = 0.0f;
    }
    if (controlIsPassive) {
        // Example: moving 3 m in 0.5 s gives speed 6. The targets then copy the measured values.
        speed = HorizontalDistance(previousPosition, position) / dt;
        targetYaw = yaw;
        targetSpeed = speed;
    }
    direction = HeadingOfYaw(yaw);
    // At zero speed the velocity is set to the unit heading rather than a zero vector.
    velocity = std::fabs(speed) < 1e-6f ? direction : direction * speed;
    side = SideOf(direction);
    // The next steps read direction, side, velocity and speed, so they must run after those are
    // set.
    MeasurePlannedCourse();
    ReadDamage();
    LayOutBoxes();
}

// Acts only when the ship exists and the steered object is not the vessel's own object. The target
// is left alone while the ship is within targetObjectResetDistance or within two frames' travel
// (speed 10 and dt 0.1 give 2 m). Otherwise the ship's target is reset and the speed is read from
// the actor's SpeedOverGround. Returns false only when the actor is missing after the reset.
bool VesselControl::ResetTargetWhenBehind(float dt) {
    CoreHarbor::Ship* ship = agent ? agent->GetShip() : nullptr;
    if (!ship || steeredObject == agent->GetVesselObject()) {
        return true;
    }
    const float distance =
        HorizontalDistance(ship->GetRealPos().ToVec3(), steeredObject->GetRealPos().ToVec3());
    if (distance <= targetObjectResetDistance || distance <= 2.0f * speed * dt) {
        return true;
    }
    ship->ResetTarget();
    const Dynamics::Actor* actor = ship->Dynamics();
    if (!actor) {
        return false;
    }
    ReadActorParameter(*actor, Dynamics::DynamicsComponentType::Motion, "SpeedOverGround", speed);
    return true;
}

void VesselControl::MeasurePlannedCourse() {
    // Passive vessels and vessels without a path follower plan exactly what they already do.
    if (controlIsPassive || !agent || !agent->HasPathFollower()) {
        plannedYaw = yaw;
        plannedVelocity = velocity;
        return;
    }
    Vec3 node;
    if (!agent->GetCurrentPathNode(node)) {
        // Without a node, the previous planned course is kept.
        return;
    }
    node.y = 0.0f;
    const Vec3 flatPosition{position.x, 0.0f, position.z};
    if (HorizontalDistance(node, flatPosition) <= kPlannedNodeDistance) {
        return;
    }
    // The planned course points straight at the node at the current speed, and plannedYaw is the
    // signed angle from the heading to it.
    const Vec3 towardsNode = (node - flatPosition).Normalized();
    plannedVelocity = towardsNode * speed;
    plannedYaw = SignedAngle(direction, side, towardsNode);
}

void VesselControl::ReadDamage() {
    const CoreHarbor::Ship* ship = agent ? agent->GetShip() : nullptr;
    const Dynamics::Actor* actor = ship ? ship->Dynamics() : nullptr;
    if (!actor) {
        return;
    }
    float fraction = 0.0f;
    // ReadActorParameter fails only when there is no damage component, and that case counts as 0
    // damage.
    damage = ReadActorParameter(*actor, Dynamics::DynamicsComponentType::Damage, "Damage", fraction)
                 ? fraction * 100.0f
                 : 0.0f;
    // Each percent of damage takes 2% off the factor, with a floor of 0.1. For example, 20 gives
    // 0.6, and 45 or more gives 0.1.
    damageFactor = std::max(0.1f, 1.0f - 0.02f * damage);
}

void VesselControl::LayOutBoxes() {
    const VesselType* type = agent ? agent->GetTypeRecord() : nullptr;
    if (!type) {
        return;
    }
    const float length = type->GetLength();
    const float width = type->GetWidth();
    // The ratio of current speed to maximum speed, never below 0.1.
    const float ratio = std::max(0.1f, speed / type->GetPhysicsModel()->GetMaxSpeed());
    // The domain box grows with speed. For length 100 and width 20, full speed gives 200, 100 and
    // 50. At rest (ratio 0.1) it gives 65, 55 and 14.
    domainBox = LayOutBox(position, direction, side, (1.5f * ratio + 0.5f) * length,
                          (0.5f * ratio + 0.5f) * length, (2.0f * ratio + 0.5f) * width);
    // The hull box uses half the length each way and half the width, whatever the speed. MayMoveBy
    // tests this box.
    hullBox = LayOutBox(position, direction, side, 0.5f * length, 0.5f * length, 0.5f * width);
}

void VesselControl::ApplyAction(const HelmAction& action) {
    // The yaw change is relative to the yaw measured in PreUpdate, so this call belongs between
    // PreUpdate and PostUpdate. The default action asks for speed 0 on the current heading.
    targetSpeed = action.speed;
    targetYaw = WrapAngle(yaw + action.yawChange);
}

void VesselControl::PostUpdate(float dt) {
    const PhysicsModel* model = GetPhysicsModel();
    // A passive control, a missing physics model or a missing object leaves the object untouched.
    if (controlIsPassive || !model || !steeredObject) {
        return;
    }
    const float maxSpeed = model->GetMaxSpeed();
    // Only a damaged vessel gets the reduced limit. Heavy damage keeps maxSpeed but forbids
    // speeding up further down.
    const float speedLimit = IsDamaged(damage) ? maxSpeed * damageFactor : maxSpeed;
    const float desiredSpeed = std::min(targetSpeed, speedLimit);

    // acceleration is what would reach the desired speed in one step. turnRateStep is how far the
    // turn rate may change in this step; for example, max acceleration 0.25 and dt 0.1 give 0.005
    // rad/s.
    float acceleration = (desiredSpeed - speed) / dt;
    float turnRateStep = 0.2f * model->GetMaxAcceleration() * dt;
    if (IsDamaged(damage)) {
        // Damage weakens only speeding up; braking keeps its full strength.
        if (acceleration > 0.0f) {
            acceleration *= damageFactor;
        }
        turnRateStep *= damageFactor;
    } else if (damage > kHeavyDamage) {
        // Heavily damaged: only slowing down, and the turn rate is frozen.
        acceleration = std::min(acceleration, 0.0f);
        turnRateStep = 0.0f;
    }
    // Example: speed 10, desired speed 12 and dt 1 ask for 2 but get 0.25, so newSpeed is 10.25.
    // The new speed is also kept between 0 and maxSpeed.
    acceleration = std::clamp(acceleration, -model->GetMaxDeceleration(), model->GetMaxAcceleration());
    const float newSpeed = std::clamp(speed + acceleration * dt, 0.0f, maxSpeed);

    // The yaw step starts as the wrapped error scaled by dt. It is then limited by the turn rate
    // the new speed allows and by last step's turn rate plus or minus turnRateStep, so a turn
    // ramps up gradually.
    float yawStep = WrapAngle(targetYaw - yaw) * dt;
    const float reachableTurnRate = model->GetTurnRate(newSpeed);
    if (yawStep > 0.0f) {
        yawStep = std::min({yawStep, reachableTurnRate * dt, (turnRate + turnRateStep) * dt});
    } else {
        yawStep = std::max({yawStep, -reachableTurnRate * dt, (turnRate - turnRateStep) * dt});
    }
    // Stored so the next step can apply its ramp limit.
    turnRate = yawStep / dt;
    const float oldSpeed = speed;
    speed = newSpeed;

    // The distance covered under constant acceleration from the old speed, along the heading
    // measured in PreUpdate.
    Vec3 move = direction * (oldSpeed * dt + 0.5f * acceleration * dt * dt);
    if (damage <= kHeavyDamage) {
        // Back onto the water plane.
        move.y = -static_cast<float>(steeredObject->GetRealPos().y);
    }
    if (!MayMoveBy(move)) {
        // Blocked by another vessel: hold position but keep turning, so the vessel can turn away.
        move.x = 0.0f;
        move.z = 0.0f;
    }
    steeredObject->Move(move);
    steeredObject->RotateYPR(Vec3{yawStep, 0.0f, 0.0f});
}

// Without a type record every move is allowed. Each partner is tested against the current hull
// box, shifted by the horizontal part of the move.
bool VesselControl::MayMoveBy(const Vec3& move) {
    if (!agent || !agent->GetTypeRecord()) {
        return true;
    }
    std::vector<PartnerHull> partners;
    agent->GetPartnerHulls(partners);
    const BoxCorners movedHull = Shifted(hullBox, Vec3{move.x, 0.0f, move.z});
    bool touchesPlayer = false;
    for (const PartnerHull& partner : partners) {
        if (!BoxesOverlap(movedHull, partner.hull)) {
            continue;
        }
        // A player-driven hull never blocks the move; it only leads to OnPlayerTouched.
        if (!partner.playerDriven) {
            // Hulls that already overlap may still draw apart; only closing in is blocked.
            const Vec3 towardsPartner = partner.position - position;
            // Drawing apart means the move points away from the partner's position, which gives a
            // negative dot product.
            const bool drawsApart = BoxesOverlap(hullBox, partner.hull) &&
                                    move.x * towardsPartner.x + move.z * towardsPartner.z < 0.0f;
            if (!drawsApart) {
                // Returns at once, so a player hull touched by the same move is not reported.
                return false;
            }
            continue;
        }
        touchesPlayer = true;
    }
    // Reported at most once per call, however many player hulls overlap.
    if (touchesPlayer) {
        agent->OnPlayerTouched();
    }
    return true;
}

// Looks the name up in the component's own parameters, then in its instance design, then in its
// design. When none of them has it, the value is set to its default, an error is logged once, and
// true is still returned. False means only that the actor has no component of the base type.
bool VesselControl::ReadActorParameter(const Dynamics::Actor& actor, Dynamics::DynamicsComponentType baseType,
                                       const std::string& name, float& value) {
    const Dynamics::Component* component = actor.GetFirstComponentOfBase(baseType);
    if (!component) {
        return false;
    }
    if (component->GetParameters().Get(name, value)) {
        return true;
    }
    const Dynamics::ComponentInstanceDesign& instanceDesign = component->GetInstanceDesign();
    if (instanceDesign.GetParameterValue(name, value)) {
        return true;
    }
    const Dynamics::ComponentDesign* design = instanceDesign.GetDesign();
    if (design && design->GetParameterContainer().Get(name, value)) {
        return true;
    }
    Dynamics::Util::SetToDefault(value);
    Dynamics::ObjectManager::Singleton().GetLogger().LogMsgOnce(
        "ERROR: Component: GetParameter failed for parameter named '" + name +
        "'. The Parameter does not exist");
    return true;
}
