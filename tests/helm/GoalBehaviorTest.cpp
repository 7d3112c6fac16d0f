#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "Core/ErrorLog.h"
#include "OrloMathLib/HorizontalGeometry.h"
#include "aimain/vessels/VesselAgentConfigurationManager.h"
#include "aimain/vessels/helm/GoalBehavior.h"
#include "aimain/vessels/helm/IvPPiece.h"
#include "aimain/vessels/helm/IvPSolver.h"
#include "support/FakeHelmVessel.h"
#include "support/QuietLog.h"

namespace {

using HorizontalGeometry::kPi;
using HorizontalGeometry::kTwoPi;
using OrloMathLib::Vec3;

float Wrap(float angle) {
    while (angle > kPi) {
        angle -= kTwoPi;
    }
    while (angle < -kPi) {
        angle += kTwoPi;
    }
    return angle;
}

class GoalBehaviorTest : public SeasimTest::QuietLog<> {
protected:
    void SetUp() override {
        QuietLog::SetUp();
        vessel.bools[VesselKey::DoPreviousActionCheck] = false;
    }

    /// Direction of a relative bearing from the vessel's heading (positive to port).
    Vec3 Bearing(float bearing) const {
        const float course = vessel.yaw + bearing;
        return {std::cos(course), 0.0f, std::sin(course)};
    }

    /// Queues a gate across the line of sight at the given bearing and distance, aiming at its centre
    /// unless the target is given as a bearing of its own.
    void QueueGate(float bearing, float distance, float halfWidth) {
        const Vec3 centre = vessel.position + Bearing(bearing) * distance;
        const Vec3 across = Bearing(bearing + kPi * 0.5f) * halfWidth;
        vessel.queue.waypoints.push_back({{centre - across, centre + across}, centre, false});
    }

    /// The goal's pieces checked for shape: all inside the action space and together covering it once.
    void ExpectPiecesTileTheActionSpace(const Behavior& goal) {
        double area = 0.0;
        for (const IvPPiece* piece : goal.GetPieces()) {
            EXPECT_TRUE(piece->IsValid()) << piece->yawLow << " .. " << piece->yawHigh;
            area += piece->Area();
        }
        EXPECT_NEAR(2.0 * kPi * vessel.maxSpeed, area, 1e-3);
    }

    /// The goal's utility at an action (the first piece that holds it).
    static float UtilityAt(const Behavior& goal, float yaw, float speed) {
        for (const IvPPiece* piece : goal.GetPieces()) {
            if (piece->yawLow <= yaw && yaw <= piece->yawHigh && piece->speedLow <= speed &&
                speed <= piece->speedHigh) {
                return piece->Evaluate(yaw, speed);
            }
        }
        ADD_FAILURE() << "no piece holds yaw " << yaw << ", speed " << speed;
        return 0.0f;
    }

    FakeHelmVessel vessel;
};

TEST_F(GoalBehaviorTest, NoWaypointToSteerForGivesNoPieces) {
    IvPSolver solver(&vessel);
    auto* goal = new GoalBehavior(&vessel);
    solver.AddBehaviour(std::unique_ptr<Behavior>(goal));
    solver.Solve();
    EXPECT_TRUE(goal->GetPieces().empty());
    EXPECT_EQ(-FLT_MAX, solver.GetAction().score);

    // Skip-first set: the front waypoint is passed and there is no second one.
    QueueGate(0.2f, 100.0f, 20.0f);
    vessel.queue.skipFirst = true;
    solver.Solve();
    EXPECT_TRUE(goal->GetPieces().empty());

    vessel.hasPathFollower = false;
    vessel.queue.skipFirst = false;
    solver.Solve();
    EXPECT_TRUE(goal->GetPieces().empty());

    // Refreshed again at the next solve once there is a waypoint.
    vessel.hasPathFollower = true;
    solver.Solve();
    EXPECT_EQ(6u, goal->GetPieces().size());
    EXPECT_EQ("class GoalBehavior(cov 100.0, 6 pieces, priority 1.0, enabled)", goal->GetDescription());
}

TEST_F(GoalBehaviorTest, SkipFirstSteersForTheSecondWaypoint) {
    QueueGate(-1.0f, 100.0f, 20.0f);
    QueueGate(1.0f, 100.0f, 20.0f);
    GoalBehavior goal(&vessel);
    EXPECT_LT(goal.ComputeWindow()->aimAngle, 0.0f);
    vessel.queue.skipFirst = true;
    EXPECT_GT(goal.ComputeWindow()->aimAngle, 0.0f);
}

TEST_F(GoalBehaviorTest, NarrowGateGrowsByAQuarterOnEachSide) {
    struct Case {
        float distance, halfWidth;
        bool widened;
    };
    for (const Case& c : {Case{200.0f, 10.0f, true}, Case{20.0f, 30.0f, false}}) {
        vessel.queue.waypoints.clear();
        QueueGate(0.0f, c.distance, c.halfWidth);
        const float gateAngle = 2.0f * std::atan(c.halfWidth / c.distance);
        const GoalWindow window = *GoalBehavior(&vessel).ComputeWindow();
        EXPECT_NEAR(gateAngle + (c.widened ? 0.5f : 0.0f), window.hi - window.lo, 1e-4f) << c.distance;
        EXPECT_NEAR(0.0f, window.lo + window.hi, 1e-4f);
    }
}

TEST_F(GoalBehaviorTest, BestYawTurnsTowardsTheGateWhateverTheHeading) {
    const float degree = kPi / 180.0f;
    for (const float heading : {0.0f, kPi / 2.0f, kPi, -3.0f * kPi / 4.0f}) {
        for (const float bearing : {30.0f * degree, -30.0f * degree, 150.0f * degree, -150.0f * degree}) {
            vessel.SetYaw(heading);
            vessel.position = {100.0f, 0.0f, -40.0f};
            vessel.queue.waypoints.clear();
            QueueGate(bearing, 100.0f, 20.0f);
            IvPSolver solver(&vessel);
            auto* goal = new GoalBehavior(&vessel);
            solver.AddBehaviour(std::unique_ptr<Behavior>(goal));
            solver.Solve();

            const GoalWindow window = *goal->ComputeWindow();
            SCOPED_TRACE(testing::Message() << "heading " << heading << ", bearing " << bearing);
            EXPECT_LE(window.lo, window.aimAngle);
            EXPECT_LE(window.aimAngle, window.hi);
            EXPECT_LT(window.lo, bearing);
            EXPECT_GT(window.hi, bearing);
            ExpectPiecesTileTheActionSpace(*goal);
            const HelmAction action = solver.GetAction();
            EXPECT_GT(action.yawChange * bearing, 0.0f);
            EXPECT_NEAR(Wrap(window.aimAngle), action.yawChange, 1e-4f);
            EXPECT_NEAR(0.8f, action.score, 1e-5f);
            EXPECT_FLOAT_EQ(window.desiredSpeed, action.speed);
        }
    }
}

TEST_F(GoalBehaviorTest, AimAcrossTheSternLineStaysInsideAGateAstern) {
    // A gate astern, centred just to port; its target point lies on the other side of the line astern.
    const float degree = kPi / 180.0f;
    QueueGate(179.0f * degree, 100.0f, 20.0f);
    vessel.queue.waypoints[0].targetPoint = vessel.position + Bearing(-178.0f * degree) * 100.0f;
    IvPSolver solver(&vessel);
    auto* goal = new GoalBehavior(&vessel);
    solver.AddBehaviour(std::unique_ptr<Behavior>(goal));
    solver.Solve();

    const GoalWindow window = *goal->ComputeWindow();
    EXPECT_GT(window.hi, kPi);
    EXPECT_LT(window.lo, window.aimAngle);
    EXPECT_LT(window.aimAngle, window.hi);
    EXPECT_NEAR(-178.0f * degree + kTwoPi, window.aimAngle, 0.01f);
    ExpectPiecesTileTheActionSpace(*goal);
    // Straight ahead lies opposite the gate: about nothing.
    EXPECT_LT(UtilityAt(*goal, 0.0f, 5.0f), 0.05f);
    EXPECT_NEAR(Wrap(window.aimAngle), solver.GetAction().yawChange, 1e-4f);
    EXPECT_NEAR(0.8f, solver.GetAction().score, 1e-5f);
}

TEST_F(GoalBehaviorTest, NearGateAimsBetweenTheTargetAndWhereTheHeadingCrossesIt) {
    struct Case {
        float gateX;
        Vec3 expectedAim;
    };
    // Heading +x, port is +z; the gate runs across the heading from z = -20 to 20, target at z = 15.
    for (const Case& c : {Case{30.0f, {40.0f, 0.0f, 7.5f}}, Case{60.0f, {70.0f, 0.0f, 15.0f}}}) {
        vessel.queue.waypoints = {
            {{{c.gateX, 0.0f, -20.0f}, {c.gateX, 0.0f, 20.0f}}, {c.gateX, 0.0f, 15.0f}, false}};
        const GoalWindow window = *GoalBehavior(&vessel).ComputeWindow();
        EXPECT_NEAR(std::atan2(c.expectedAim.z, c.expectedAim.x), window.aimAngle, 1e-5f) << c.gateX;
    }
}

TEST_F(GoalBehaviorTest, DesiredSpeedFollowsTheTurnAhead) {
    struct Case {
        const char* what;
        float bearing, distance, sharpTurnSpeed, pathWidth, expected;
    };
    const std::vector<Case> cases = {
        {"gentle turn: preferred speed", 0.5f, 100.0f, 1.0f, 1000.0f, 12.0f},
        {"sharp turn: its speed", 1.4f, 15.0f, 1.0f, 1000.0f, 1.0f},
        {"never below 0.5", 1.4f, 15.0f, 0.2f, 1000.0f, 0.5f},
        {"astern in a narrow path: halved", 2.6f, 100.0f, 1.0f, 10.0f, 6.0f},
        {"astern in a wide path", 2.6f, 100.0f, 1.0f, 1000.0f, 12.0f},
    };
    for (const Case& c : cases) {
        vessel.queue.waypoints.clear();
        QueueGate(c.bearing, c.distance, 5.0f);
        vessel.sharpTurnSpeed = c.sharpTurnSpeed;
        vessel.pathWidth = c.pathWidth;
        EXPECT_FLOAT_EQ(c.expected, GoalBehavior(&vessel).ComputeWindow()->desiredSpeed) << c.what;
    }
}

TEST_F(GoalBehaviorTest, SpeedLeavesRoomToStopAtTheEndOfTheWay) {
    // Gentle turn ahead (preferred speed 12); the queue says how far the vessel still has to go to lie
    // stopped. The stop is planned with nine tenths of the deceleration (0.2 m/s²).
    const struct {
        const char* what;
        float stopDistance, expected;
    } cases[] = {
        {"the way goes on", 3.4028235e38f, 12.0f},
        {"far from the stop", 1000.0f, 12.0f},
        {"10 m to go", 10.0f, std::sqrt(2.0f * 0.9f * 0.2f * 10.0f)},
        {"there: never below 0.5", 0.0f, 0.5f},
    };
    QueueGate(0.5f, 100.0f, 5.0f);
    for (const auto& c : cases) {
        vessel.queue.stopDistance = c.stopDistance;
        EXPECT_FLOAT_EQ(c.expected, GoalBehavior(&vessel).ComputeWindow()->desiredSpeed) << c.what;
    }
}

TEST_F(GoalBehaviorTest, EndOfTheWayInsideTheTurningCircleAbeamIsNotCircled) {
    // Speed 10 at 0.3 rad/s: a circle of 33 m radius. The last waypoint abeam to port at 30 m lies inside
    // it, so the vessel holds its course; at 150 m it turns towards it. A waypoint with more queued after
    // it is left to its gate.
    const struct {
        const char* what;
        float distance;
        bool last, holds;
    } cases[] = {
        {"last, inside the circle", 30.0f, true, true},
        {"last, outside the circle", 150.0f, true, false},
        {"not the last", 30.0f, false, false},
    };
    for (const auto& c : cases) {
        vessel.queue.waypoints.clear();
        QueueGate(1.6f, c.distance, 2.0f);
        if (!c.last) {
            QueueGate(0.0f, 500.0f, 5.0f);
        }
        const GoalWindow window = *GoalBehavior(&vessel).ComputeWindow();
        if (c.holds) {
            EXPECT_FLOAT_EQ(0.0f, window.aimAngle) << c.what;
        } else {
            EXPECT_GT(window.aimAngle, 1.0f) << c.what;
        }
    }
}

TEST_F(GoalBehaviorTest, AimAsternIsTurnedToOnTheSideWithRoomForTheTurn) {
    // Speed 10 at 0.3 rad/s: the turning circle is 67 m across. The aim lies astern to starboard.
    const struct {
        const char* what;
        float roomToPort, roomToStarboard;
        bool turnsToPort;
    } cases[] = {
        {"room both ways: the shorter turn", 1000.0f, 1000.0f, false},
        {"shore close to starboard: round to port", 1000.0f, 40.0f, true},
        {"shore close on both sides, closer to port", 20.0f, 40.0f, false},
    };
    QueueGate(-2.8f, 300.0f, 5.0f);
    for (const auto& c : cases) {
        vessel.queue.roomToPort = c.roomToPort;
        vessel.queue.roomToStarboard = c.roomToStarboard;
        const float aim = GoalBehavior(&vessel).ComputeWindow()->aimAngle;
        EXPECT_EQ(c.turnsToPort, aim > 0.0f) << c.what << ": " << aim;
    }
}

}  // namespace
