/*
 * Runs the helm in a closed loop: each step the solver's action is applied to a fake vessel
 * limited to 0.3 rad/s of turn and 0.5 m/s² of speed change, the vessel is moved, and the front
 * gate leaves the queue once the step crosses it. The same zig-zag is sailed twice, once on the
 * vessel's own speed and once with a pending speed-command behaviour of 8. The test expects all
 * five gates passed within 2000 steps and speed never above its cap.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "Core/ErrorLog.h"
#include "aimain/vessels/VesselAgentConfigurationManager.h"
#include "aimain/vessels/helm/HelmGeometry.h"
#include "aimain/vessels/helm/IvPSolver.h"
#include "aimain/vessels/helm/SpeedCommandBehavior.h"
#include "support/FakeHelmVessel.h"

namespace {

using HelmGeometry::kPi;
using HelmGeometry::kTwoPi;
using OrloMathLib::Vec3;

/// Whether the step from p0 to p1 crosses the segment q0-q1.
bool StepCrosses(const Vec3& p0, const Vec3& p1, const Vec3& q0, const Vec3& q1) {
    Vec3 crossing;
    float along = 0.0f;
    // along is the crossing's fraction of p1 - p0, so along <= 1 keeps the ray test to this step's
    // length; a crossing beyond p1 is left to a later step.
    return HelmGeometry::RayCrossesSegment(p0, p1 - p0, q0, q1, crossing, along) && along <= 1.0f;
}

// The helm in the loop: a vessel that turns at most 0.3 rad/s and changes speed by at most 0.5 m/s²
// sails a zig-zag of gates by the helm's actions alone, with and without a commanded speed.
TEST(HelmClosedLoop, VesselSailsThroughEveryGateInTurn) {
    Core::ErrorLog::SetEcho(false);
    Core::ErrorLog::Clear();
    const std::vector<Vec3> centres = {
        {200, 0, 0}, {400, 0, 150}, {600, 0, -100}, {750, 0, 50}, {600, 0, 250}};
    for (const bool commandSpeed : {false, true}) {
        FakeHelmVessel vessel;
        vessel.speed = 5.0f;
        Vec3 previousCentre;
        for (const Vec3& centre : centres) {
            const Vec3 along = (centre - previousCentre).Normalized();
            // Rotating the leg direction (x, z) to (-z, x) gives the line across it; times 30
            // makes each gate 60 wide, centred on its point.
            const Vec3 across = Vec3(-along.z, 0.0f, along.x) * 30.0f;
            vessel.queue.waypoints.push_back({{centre - across, centre + across}, centre, false});
            previousCentre = centre;
        }
        IvPSolver solver(&vessel);
        solver.BuildBehaviours();
        if (commandSpeed) {
            vessel.pendingSpeedBehavior = std::make_unique<SpeedCommandBehavior>(&vessel, 8.0f);
        }

        const float dt = 0.5f;
        int passed = 0;
        float topSpeed = 0.0f;
        // The 2000-step cap (1000 s at dt 0.5) makes a vessel that never reaches its gates fail
        // the count instead of looping forever.
        for (int step = 0; step < 2000 && !vessel.queue.waypoints.empty(); ++step) {
            solver.Solve();
            const HelmAction action = solver.GetAction();
            ASSERT_GT(action.score, 0.0f) << "step " << step;

            // Per step the turn is limited to 0.3 * 0.5 = 0.15 rad and the speed change to 0.5 *
            // 0.5 = 0.25 m/s.
            const float turn = std::clamp(action.yawChange, -0.3f * dt, 0.3f * dt);
            const float newYaw = std::remainder(vessel.yaw + turn, kTwoPi);
            // targetYaw keeps the full heading the helm asked for, not the limited one reached;
            // the solver reads targetYaw minus yaw as its previous yaw change.
            const float targetYaw = std::remainder(vessel.yaw + action.yawChange, kTwoPi);
            vessel.speed += std::clamp(action.speed - vessel.speed, -0.5f * dt, 0.5f * dt);
            topSpeed = std::max(topSpeed, vessel.speed);
            vessel.SetYaw(newYaw);
            vessel.targetYaw = targetYaw;
            const Vec3 from = vessel.position;
            vessel.position = from + vessel.forward * (vessel.speed * dt);

            const Gate& gate = vessel.queue.waypoints.front().gate;
            // Only the front gate is tested, so gates count only when passed in queue order.
            if (StepCrosses(from, vessel.position, gate.endOne, gate.endTwo)) {
                vessel.queue.waypoints.erase(vessel.queue.waypoints.begin());
                ++passed;
            }
        }
        EXPECT_EQ(static_cast<int>(centres.size()), passed)
            << (commandSpeed ? "commanded speed" : "own speed");
        EXPECT_LE(topSpeed, commandSpeed ? 9.0f : vessel.preferredSpeed + 1e-4f);
    }
}

}  // namespace
