/*
 * The solver's search runs through CombineInto. Each call clips the running combined box to this
 * piece and adds this piece's utility, scaled by the weight. If index is not 0, the solver expands
 * the behaviour at index - 1 with the clipped box. At index 0, EvaluateLeaf records the box's best
 * action and scores the previous action. Utility is linear, so each box is settled by its corners.
 */
#include "aimain/vessels/helm/IvPPiece.h"

#include <cmath>

#include "OrloMathLib/HorizontalGeometry.h"
#include "aimain/vessels/helm/Behavior.h"
#include "aimain/vessels/helm/IvPSolver.h"
#include "coreframework/DebugRenderer.h"

using HorizontalGeometry::kPi;

// Slopes are 0, so every action in the full space scores 0.5.
const IvPPiece NeutralPiece(-kPi, kPi, 0.0f, 100.0f, 0.0f, 0.0f, 0.5f);

bool IvPPiece::CombineInto(const IvPPiece& combined, int index, IvPSolver& solver, float weight) const {
    if (!Intersects(combined, *this)) {
        return false;
    }
    // Combined pieces live on the stack: the search creates and drops one per visited box.
    const IvPPiece next(combined, *this, weight);
    if (EvaluateLeaf(next, index, solver)) {
        return true;
    }
    // This recurses towards index 0. Each level narrows the box and adds one more behaviour's
    // utility.
    solver.Expand(*solver.GetBehaviour(index - 1), next, index - 1);
    return true;
}

bool IvPPiece::EvaluateLeaf(const IvPPiece& piece, int index, IvPSolver& solver) const {
    if (index != 0) {
        return false;
    }
    const HelmAction best = piece.ArgMax();
    const HelmAction previous = solver.GetPreviousAction();
    // A previous action that lies exactly on a box edge is not scored here.
    if (piece.ContainsStrictly(previous.yawChange, previous.speed)) {
        solver.SetPreviousScore(piece.Evaluate(previous.yawChange, previous.speed));
    }
    solver.RecordLeaf(piece, best);
    return true;
}

void IvPPiece::DebugDraw(CoreFramework::DebugRenderer* renderer, const OrloMathLib::Vec3& vesselPosition,
                         float vesselYaw, const OrloMathLib::Vec4& colour) const {
    if (renderer == nullptr || !IsValid()) {
        return;
    }
    // Utility is sampled every 0.05 rad of yaw and every 0.5 of speed. Each sample is a sphere
    // placed at half its speed along the course.
    for (float yaw = yawLow; yaw <= yawHigh; yaw += 0.05f) {
        // The sample's course: the vessel's yaw turned by the yaw change (heading (cos, 0, sin)).
        const float course = vesselYaw + yaw;
        const OrloMathLib::Vec3 direction(std::cos(course), 0.0f, std::sin(course));
        for (float speed = speedLow; speed <= speedHigh; speed += 0.5f) {
            const float utility = Evaluate(yaw, speed);
            const OrloMathLib::Vec4 tint{colour.x * utility, colour.y * utility, colour.z * utility,
                                         colour.w};
            renderer->DrawSphere(vesselPosition + direction * (speed * 0.5f), 0.2f, tint);
        }
    }
}

namespace {

// A linear function peaks at a bound. For yaw [-1, 1] with slope 0.3 this gives 1; with a flat
// slope it gives the midpoint, 0.
float BestOnAxis(float low, float high, float slope) {
    if (std::fabs(slope) < IvPPiece::kTolerance) {
        return (low + high) * 0.5f;
    }
    return slope > 0.0f ? high : low;
}

}  // namespace

HelmAction IvPPiece::ArgMax() const {
    const float yaw = BestOnAxis(yawLow, yawHigh, yawSlope);
    const float speed = BestOnAxis(speedLow, speedHigh, speedSlope);
    return {yaw, speed, Evaluate(yaw, speed)};
}

float IvPPiece::Area() const {
    return (yawHigh - yawLow) * (speedHigh - speedLow);
}

// For a box with yaw [0, 2] and a ramp from 0.3 to 0.1, the slope is -0.1 and the offset is 0.3.
void IvPPiece::SetYawRamp(float valueAtLow, float valueAtHigh) {
    speedSlope = 0.0f;
    yawSlope = (valueAtHigh - valueAtLow) / (yawHigh - yawLow);
    offset = valueAtLow - yawSlope * yawLow;
}

bool IvPPiece::IsValid() const {
    // In double: at 100 the float spacing swallows the tolerance.
    const auto within = [](float value, float low, float high) {
        const double tolerance = kTolerance;
        // A speedHigh of exactly 100 passes, because 100 < 100 + 1e-6 in double.
        return value > low - tolerance && value < high + tolerance;
    };
    return within(yawLow, -kPi, kPi) && within(yawHigh, -kPi, kPi) && within(speedLow, 0.0f, 100.0f) &&
           within(speedHigh, 0.0f, 100.0f) && yawHigh - yawLow > kTolerance &&
           speedHigh - speedLow > kTolerance;
}
