/*
 * Turns a fixed disc into one agent's velocity obstacle, or none when the disc lies beyond that
 * agent's avoidance range.
 */
#include "aimain/crowd/StaticObstacle.h"

#include "aimain/crowd/VelocityAgent.h"
#include "aimain/crowd/VelocityObstacle.h"

bool StaticObstacle::CreateVelocityObstacle(const VelocityAgent& agent, VelocityObstacle& out) const {
    const OrloMathLib::Vec3 offset = _position - agent.GetNPCPosition();
    if (offset.HorizontalLength() > agent.GetAvoidanceRange()) {
        return false;
    }
    // The apex is zero velocity because the disc never moves. The radius is padded by 5%: agent
    // radius 0.3 with size 1 gives 1.05 × 0.8 = 0.84.
    return VelocityObstacle::Build(OrloMathLib::Vec3(), offset, 1.05f * (agent.GetRadius() + 0.5f * _size),
                                   2.0f * agent.GetMaxSpeed(), out);
}
