#pragma once
// An NPC that walks at a preferred velocity and leaves its steering to behaviours.

#include <memory>

#include "aimain/crowd/NPC.h"
#include "aimain/crowd/NPCBehavior.h"
#include "aimain/crowd/Obstacle.h"

/// A crowd agent that is also a moving obstacle in the motion-field grid: each frame it wants its
/// preferred velocity toward the path follower's target, and its behaviours (velocity-obstacle
/// avoidance) turn that into the velocity it walks.
class VelocityAgent : public NPC, public Obstacle {
public:
    explicit VelocityAgent(Core::I3DObject* object);
    ~VelocityAgent() override;

    /// NPC defaults, smaller radii, the avoidance behaviour, and the grid registration.
    void Init() override;
    void PreUpdate(float dt) override;
    /// Back into the new grid as well.
    void OnCrowdMeshChanged(Core::NavMesh* mesh) override;
    bool Update(float dt) override;

    /// A moving agent weighs 100.
    bool GetWeight(float* out) const override;
    /// The reciprocal cone this agent presents to `agent` (politeness-weighted apex); none beyond the
    /// agent's avoidance range.
    bool CreateVelocityObstacle(const VelocityAgent& agent, VelocityObstacle& out) const override;
    /// Position as an obstacle (the same as the NPC's position).
    const OrloMathLib::Vec3* GetPosition() const override { return &_position; }
    OrloMathLib::Vec3 GetVelocity() const override { return _velocity; }

    const OrloMathLib::Vec3& GetNPCPosition() const { return _position; }
    const OrloMathLib::Vec3& GetPreferredVelocity() const { return _preferredVelocity; }
    void SetVelocity(const OrloMathLib::Vec3& velocity) { _velocity = velocity; }
    float GetMaxSpeed() const { return _maxSpeed; }
    float GetPreferredSpeed() const { return _preferredSpeed; }
    float GetPoliteness() const { return _politeness; }
    /// Clamped to [0, 1].
    void SetPoliteness(float politeness);
    float GetTargetDistance() const { return _targetDistance; }
    /// Range of the avoidance behaviour (0 when it has none); every other agent's cone asks for it.
    float GetAvoidanceRange() const { return _avoidanceRange; }
    /// The behaviour of the lowest priority (the others follow by GetNext); null when there is none.
    NPCBehavior* GetFirstBehavior() const { return _behaviors.get(); }
    /// The behaviour at a priority; null when there is none.
    NPCBehavior* GetBehavior(int priority) const;
    /// Adds a behaviour at its priority, replacing the one there (a null one removes it).
    void SetBehavior(int priority, std::unique_ptr<NPCBehavior> behavior);

protected:
    /// Its behaviours steer it: no avoidance of the plain kind, no wall sensor.
    bool UsesCrowdSteering() const override { return false; }

private:
    OrloMathLib::Vec3 _velocity;
    OrloMathLib::Vec3 _preferredVelocity;
    float _maxSpeed = 2.0f;
    float _preferredSpeed = 1.25f;
    float _politeness = 0.5f;
    float _targetDistance = 0.5f;
    float _avoidanceRange = 0.0f;
    /// By ascending priority, one per priority, each holding the next.
    std::unique_ptr<NPCBehavior> _behaviors;
};
