#pragma once
// The cone of velocities that lead an agent into an obstacle.

#include "OrloMathLib/OrloMathLib.h"

/// Velocity obstacle in the horizontal plane: an apex and the ends of its two sides (a cone), or, for
/// an obstacle the agent already overlaps, a half-plane across the line between them.
struct VelocityObstacle {
    /// Same-side tests closer to a side's line than this count as on the line.
    static constexpr float kStrictTolerance = 1e-6f;
    static constexpr float kTolerantTolerance = 0.0001f;

    OrloMathLib::Vec3 apex;
    OrloMathLib::Vec3 side1;
    OrloMathLib::Vec3 side2;
    /// Set for the half-plane form; `toward` is then the unit direction from the agent to the obstacle.
    bool halfPlane = false;
    OrloMathLib::Vec3 toward;

    /// Builds the velocity obstacle of a disc of `combinedRadius` at `offset` from the agent (seen from
    /// above), with its apex at `apex` and sides `sideLength` long. False when the two centres coincide.
    static bool Build(const OrloMathLib::Vec3& apex, const OrloMathLib::Vec3& offset, float combinedRadius,
                      float sideLength, VelocityObstacle& out);

    /// Whether a velocity lies inside; `tolerant` counts velocities within 0.0001 of a side as inside.
    bool Contains(const OrloMathLib::Vec3& velocity, bool tolerant) const;
    /// The point on the two sides (as segments) closest to the velocity.
    OrloMathLib::Vec3 ClosestPointOnSides(const OrloMathLib::Vec3& velocity) const;
};
