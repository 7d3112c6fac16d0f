#pragma once
// A standing round obstacle of the crowd (a bollard, a post).

#include "aimain/crowd/Obstacle.h"

/// A disc of the given size (diameter) at a fixed position; velocity agents steer around it.
class StaticObstacle : public Obstacle {
public:
    StaticObstacle(const OrloMathLib::Vec3& position, float size) : _position(position), _size(size) {}

    /// Has no weight of its own: writes nothing.
    bool GetWeight(float* /*out*/) const override { return true; }
    /// The cone of velocities that would run the agent into the disc within any time: apex at rest
    /// (the obstacle does not give way), sides tangent to the disc widened by the agent's radius.
    bool CreateVelocityObstacle(const VelocityAgent& agent, VelocityObstacle& out) const override;
    const OrloMathLib::Vec3* GetPosition() const override { return &_position; }
    float GetSize() const { return _size; }

private:
    OrloMathLib::Vec3 _position;
    float _size;
};
