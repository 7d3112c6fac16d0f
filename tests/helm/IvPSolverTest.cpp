/*
 * Tests IvPSolver, which owns its behaviours and, on each Solve, has each rebuild its pieces, then
 * searches combinations of overlapping pieces for the best weighted action, counting the leaves it
 * evaluates. Further tests cover keeping the previous action unless the new optimum is clearly
 * better, which behaviours stay enabled under the level-of-detail check, removal of finished
 * behaviours and placing their successors, taking over the vessel's pending speed-command
 * behaviour, the collector of evaluated leaves, and the text and debug drawing.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <memory>
#include <string>
#include <vector>

#include "Core/ErrorLog.h"
#include "aimain/vessels/VesselAgentConfigurationManager.h"
#include "aimain/vessels/helm/GoalBehavior.h"
#include "aimain/vessels/helm/HelmGeometry.h"
#include "aimain/vessels/helm/IllegalActionIvPPiece.h"
#include "aimain/vessels/helm/IvPSolver.h"
#include "aimain/vessels/helm/SpeedCommandBehavior.h"
#include "coreframework/DebugRenderer.h"
#include "support/FakeHelmVessel.h"
#include "support/FixedPiecesBehavior.h"

namespace {

using HelmGeometry::kPi;

class IvPSolverTest : public ::testing::Test {
protected:
    void SetUp() override {
        Core::ErrorLog::SetEcho(false);
        Core::ErrorLog::Clear();
        // Off by default so tests see the fresh optimum; the previous-action test turns it on per
        // case.
        vessel.bools[VesselKey::DoPreviousActionCheck] = false;
    }

    /// A behaviour of the given priority whose pieces the builder makes.
    FixedPiecesBehavior* Add(IvPSolver& solver, std::function<void(Behavior&)> build, float priority = 1.0f) {
        // The raw pointer stays usable after ownership moves to the solver, for as long as the
        // solver holds the behaviour.
        auto* behaviour = new FixedPiecesBehavior(&vessel, std::move(build));
        behaviour->SetPriority(priority);
        solver.AddBehaviour(std::unique_ptr<Behavior>(behaviour));
        return behaviour;
    }

    FakeHelmVessel vessel;
};

void ExpectAction(const HelmAction& expected, const HelmAction& actual) {
    EXPECT_FLOAT_EQ(expected.yawChange, actual.yawChange);
    EXPECT_FLOAT_EQ(expected.speed, actual.speed);
    EXPECT_FLOAT_EQ(expected.score, actual.score);
}

// With nothing to combine the action stays default and no leaf is evaluated.
TEST_F(IvPSolverTest, NoBehaviourMeansNoDecision) {
    IvPSolver solver(&vessel);
    solver.Solve();
    ExpectAction(HelmAction{}, solver.GetAction());
    EXPECT_EQ(0, solver.GetEvaluatedCount());
}

TEST_F(IvPSolverTest, OnePieceGivesItsArgMaxClippedToTheRootBox) {
    IvPSolver solver(&vessel);
    Add(
        solver, [](Behavior& b) { b.AddLinearPiece(-1.0f, 1.0f, 0.0f, 100.0f, 0.5f, 0.1f, 0.0f); }, 2.0f);
    solver.Solve();
    // Speed is bounded by the vessel's maximum 15, not the piece's 100; the priority weights the score.
    ExpectAction({1.0f, 15.0f, 2.0f * (0.5f * 2.0f + 0.1f * 15.0f)}, solver.GetAction());
    EXPECT_EQ(1, solver.GetEvaluatedCount());
}

TEST_F(IvPSolverTest, PiecesThatOnlyTouchNeverCombine) {
    // Gap 0 makes the pieces touch at yaw 0 and -5e-7 overlaps them below the tolerance; neither
    // yields a leaf, so the action stays default.
    for (const float gap : {0.0f, -5e-7f}) {
        IvPSolver solver(&vessel);
        Add(solver, [](Behavior& b) { b.AddLinearPiece(-kPi, 0.0f, 0.0f, 15.0f, 0.0f, 0.0f, 1.0f); });
        Add(solver, [gap](Behavior& b) { b.AddLinearPiece(gap, kPi, 0.0f, 15.0f, 0.0f, 0.0f, 1.0f); });
        solver.Solve();
        EXPECT_EQ(0, solver.GetEvaluatedCount()) << gap;
        ExpectAction(HelmAction{}, solver.GetAction());
    }
}

TEST_F(IvPSolverTest, DisabledBehaviourAddsHalfItsPriorityEverywhere) {
    IvPSolver solver(&vessel);
    // Disabled at priority 2 it adds 0.5 * 2 = 1.0 on top of this piece's 0.2.
    Add(solver, [](Behavior& b) { b.AddLinearPiece(-kPi, kPi, 0.0f, 15.0f, 0.0f, 0.0f, 0.2f); });
    // Its own pieces would forbid everything; disabled, they are not used.
    FixedPiecesBehavior* disabled = Add(
        solver, [](Behavior& b) { b.TakePiece(new IllegalActionIvPPiece(-kPi, kPi, 0.0f, 15.0f)); }, 2.0f);
    disabled->SetEnabled(false);
    solver.Solve();
    // Flat everywhere: the middle of both axes.
    ExpectAction({0.0f, 7.5f, 0.2f + 0.5f * 2.0f}, solver.GetAction());
}

TEST_F(IvPSolverTest, IllegalPieceForbidsItsSpeedsUnlessAnotherPieceOfItsBehaviourCoversThem) {
    struct Case {
        const char* what;
        bool coverSlowSpeeds;
        float expectedSpeed;
    };
    // The illegal piece forbids speeds 0..0.1, so the stop-preferring behaviour settles at 0.1; a
    // legal piece of the same behaviour over 0..0.05 lifts the ban there and speed 0 wins.
    for (const Case& c : {Case{"forbidden", false, 0.1f}, Case{"covered", true, 0.0f}}) {
        IvPSolver solver(&vessel);
        // Prefers to stop.
        Add(solver, [](Behavior& b) { b.AddLinearPiece(-kPi, kPi, 0.0f, 15.0f, 0.0f, -1.0f, 20.0f); });
        Add(solver, [&c](Behavior& b) {
            b.TakePiece(new IllegalActionIvPPiece(-kPi, kPi, 0.0f, 0.1f));
            b.AddLinearPiece(-kPi, kPi, 0.1f, 15.0f, 0.0f, 0.0f, 0.0f);
            if (c.coverSlowSpeeds) {
                b.AddLinearPiece(-kPi, kPi, 0.0f, 0.05f, 0.0f, 0.0f, 0.0f);
            }
        });
        solver.Solve();
        EXPECT_FLOAT_EQ(c.expectedSpeed, solver.GetAction().speed) << c.what;
    }
}

TEST_F(IvPSolverTest, EqualScoresKeepTheFirstLeafReached) {
    // The last behaviour is the outermost loop: its first piece is combined first.
    for (const bool portFirst : {false, true}) {
        IvPSolver solver(&vessel);
        Add(solver, [](Behavior& b) { b.AddLinearPiece(-kPi, kPi, 0.0f, 15.0f, 0.0f, 0.0f, 0.5f); });
        Add(solver, [portFirst](Behavior& b) {
            const float first = portFirst ? 0.0f : -kPi;
            const float second = portFirst ? -kPi : 0.0f;
            b.AddLinearPiece(first, first + kPi, 0.0f, 15.0f, 0.0f, 0.0f, 0.5f);
            b.AddLinearPiece(second, second + kPi, 0.0f, 15.0f, 0.0f, 0.0f, 0.5f);
        });
        solver.Solve();
        EXPECT_EQ(2, solver.GetEvaluatedCount());
        // A tie keeps the first leaf: the middle of whichever half was combined first, pi/2 for
        // the port half, -pi/2 otherwise.
        EXPECT_FLOAT_EQ(portFirst ? kPi / 2.0f : -kPi / 2.0f, solver.GetAction().yawChange);
    }
}

TEST_F(IvPSolverTest, PreviousActionIsKeptUnlessTheNewOptimumIsTwoPercentBetter) {
    // One piece over everything: utility offset + 0.005 per radian of yaw; the previous action was
    // (0.3, previous speed) and scores offset + 0.0015 now, the new optimum (pi, 7.5) offset + 0.0157.
    struct Case {
        const char* what;
        bool check;
        float previousSpeed;
        float offset;
        bool keepsPrevious;
    };
    // Worked numbers: at offset 1 the optimum 1.0157 beats the previous 1.0015 by under 2 % and is
    // not taken; at 0.2, 0.2157 against 0.2015 is about 7 % better; at 0.008 the previous scores
    // 0.0095, at most 0.01. A previous speed of 5.0 is not kept though 8.0 is.
    const std::vector<Case> cases = {
        {"less than 2 % better", true, 8.0f, 1.0f, true},
        {"check off", false, 8.0f, 1.0f, false},
        {"previous speed 5.0", true, 5.0f, 1.0f, false},
        {"previous score at most 0.01", true, 8.0f, 0.008f, false},
        {"more than 2 % better", true, 8.0f, 0.2f, false},
    };
    for (const Case& c : cases) {
        vessel.bools[VesselKey::DoPreviousActionCheck] = c.check;
        IvPSolver solver(&vessel);
        const float offset = c.offset;
        Add(solver, [offset](Behavior& b) {
            // The value given at yawLow is offset - 0.005 * pi, so the utility at any yaw is
            // offset + 0.005 * yaw.
            b.AddLinearPiece(-kPi, kPi, 0.0f, 15.0f, 0.005f, 0.0f, offset + 0.005f * -kPi);
        });
        // SetAction supplies only the previous speed; the previous yaw change comes from targetYaw
        // minus yaw, 0.3 here.
        solver.SetAction({0.0f, c.previousSpeed, 0.0f});
        vessel.yaw = 1.0f;
        vessel.targetYaw = 1.3f;
        solver.Solve();
        const HelmAction action = solver.GetAction();
        if (c.keepsPrevious) {
            ExpectAction({0.3f, c.previousSpeed, offset + 0.005f * 0.3f}, action);
        } else {
            ExpectAction({kPi, 7.5f, offset + 0.005f * kPi}, action);
        }
        // Either way the previous action is rescored under the current pieces.
        EXPECT_NEAR(offset + 0.005f * 0.3f, solver.GetPreviousAction().score, 1e-6f) << c.what;
    }
}

TEST_F(IvPSolverTest, PreviousYawIsTheWrappedTargetYawDifference) {
    IvPSolver solver(&vessel);
    Add(solver, [](Behavior& b) { b.AddLinearPiece(-kPi, kPi, 0.0f, 15.0f, 0.0f, 0.0f, 0.0f); });
    vessel.yaw = 3.0f;
    vessel.targetYaw = -3.0f;
    solver.Solve();
    // 3 to -3 differs by -6, which wraps to 2pi - 6, about 0.283.
    EXPECT_NEAR(6.2831855f - 6.0f, solver.GetPreviousAction().yawChange, 1e-6f);
}

TEST_F(IvPSolverTest, AtLevelZeroOnlyGoalBehavioursJoinEnabled) {
    struct Case {
        bool lodCheck;
        int level;
        bool othersEnabled;
    };
    // With the check on at level 0 the non-goal behaviours come in disabled; at level 33 or with
    // the check off all are enabled, and the goal always is.
    for (const Case& c : {Case{true, 0, false}, Case{true, 33, true}, Case{false, 0, true}}) {
        vessel.doLODCheck = c.lodCheck;
        vessel.lodLevel = c.level;
        IvPSolver solver(&vessel);
        solver.AddBehaviour(std::make_unique<GoalBehavior>(&vessel));
        solver.AddBehaviour(std::make_unique<FixedPiecesBehavior>(&vessel, [](Behavior&) {}));
        solver.AddBehaviour(std::make_unique<SpeedCommandBehavior>(&vessel, 5.0f));
        EXPECT_TRUE(solver.GetBehaviour(0)->IsEnabled()) << c.level;
        EXPECT_EQ(c.othersEnabled, solver.GetBehaviour(1)->IsEnabled()) << c.level;
        EXPECT_EQ(c.othersEnabled, solver.GetBehaviour(2)->IsEnabled()) << c.level;
    }
}

TEST_F(IvPSolverTest, SetBehavioursEnabledReachesAllOrOnlyTheGoal) {
    IvPSolver solver(&vessel);
    solver.AddBehaviour(std::make_unique<GoalBehavior>(&vessel));
    solver.AddBehaviour(std::make_unique<FixedPiecesBehavior>(&vessel, [](Behavior&) {}));
    // (false, false) disables every behaviour; (true, true) enables the goal alone and leaves the
    // other disabled.
    solver.SetBehavioursEnabled(false, false);
    EXPECT_FALSE(solver.GetBehaviour(0)->IsEnabled());
    EXPECT_FALSE(solver.GetBehaviour(1)->IsEnabled());
    solver.SetBehavioursEnabled(true, true);
    EXPECT_TRUE(solver.GetBehaviour(0)->IsEnabled());
    EXPECT_FALSE(solver.GetBehaviour(1)->IsEnabled());
}

TEST_F(IvPSolverTest, FinishedBehavioursGoAndSuccessorsTakeTheirPlace) {
    IvPSolver solver(&vessel);
    std::vector<Behavior*> made;
    for (int i = 0; i < 5; ++i) {
        made.push_back(new FixedPiecesBehavior(&vessel, [](Behavior&) {}));
        solver.AddBehaviour(std::unique_ptr<Behavior>(made.back()));
    }
    Behavior* successor = new FixedPiecesBehavior(&vessel, [](Behavior&) {});
    // The expected order: unfinished made[0] keeps its place, finished made[1] is replaced in
    // place by its successor, and made[3] and made[4], finished without one, are dropped.
    made[1]->SetFinished(true);
    made[1]->SetSuccessor(std::unique_ptr<Behavior>(successor));
    made[3]->SetFinished(true);
    made[4]->SetFinished(true);
    // Never placed: deleted with the behaviour that holds it.
    made[0]->SetSuccessor(std::make_unique<FixedPiecesBehavior>(&vessel, [](Behavior&) {}));
    solver.RemoveFinishedBehaviours();
    const std::vector<Behavior*> expected = {made[0], successor, made[2]};
    std::vector<Behavior*> held;
    for (const std::unique_ptr<Behavior>& behaviour : solver.GetBehaviours()) {
        held.push_back(behaviour.get());
    }
    EXPECT_EQ(expected, held);
}

TEST_F(IvPSolverTest, BuildBehavioursFollowsTheConfiguration) {
    IvPSolver solver(&vessel);
    solver.AddBehaviour(std::make_unique<FixedPiecesBehavior>(&vessel, [](Behavior&) {}));
    // BuildBehaviours clears what was added and, under the fake's default configuration, makes a
    // single GoalBehavior; with HasGoalBehavior false it makes none.
    solver.BuildBehaviours();
    ASSERT_EQ(1u, solver.GetBehaviours().size());
    EXPECT_NE(nullptr, dynamic_cast<GoalBehavior*>(solver.GetBehaviour(0)));
    vessel.bools[VesselKey::HasGoalBehavior] = false;
    solver.BuildBehaviours();
    EXPECT_TRUE(solver.GetBehaviours().empty());
}

TEST_F(IvPSolverTest, SpeedCommandBehaviourIsTakenOverAtTheStartOfASolve) {
    IvPSolver solver(&vessel);
    auto* speed = new SpeedCommandBehavior(&vessel, 6.0f);
    // The vessel holds the behaviour until Solve moves it into the solver, which then steers for
    // its commanded 6 with score 0.1.
    vessel.pendingSpeedBehavior.reset(speed);
    solver.Solve();
    ASSERT_EQ(1u, solver.GetBehaviours().size());
    EXPECT_EQ(speed, solver.GetBehaviour(0));
    EXPECT_FLOAT_EQ(6.0f, solver.GetAction().speed);
    EXPECT_NEAR(0.1f, solver.GetAction().score, 1e-6f);

    // Finished by a new order: the helm deletes it.
    speed->SetFinished(true);
    solver.RemoveFinishedBehaviours();
    EXPECT_TRUE(solver.GetBehaviours().empty());
}

TEST_F(IvPSolverTest, CollectorReceivesEveryEvaluatedLeaf) {
    IvPSolver solver(&vessel);
    Add(solver, [](Behavior& b) {
        b.AddLinearPiece(-kPi, 0.0f, 0.0f, 15.0f, 0.0f, 0.0f, 0.5f);
        b.AddLinearPiece(0.0f, kPi, 0.0f, 15.0f, 0.0f, 0.0f, 0.5f);
    });
    Add(solver, [](Behavior& b) {
        b.AddLinearPiece(-kPi, kPi, 0.0f, 5.0f, 0.0f, 0.0f, 0.5f);
        b.AddLinearPiece(-kPi, kPi, 5.0f, 15.0f, 0.0f, 0.0f, 0.5f);
    });
    // Two behaviours of two overlapping pieces each give 2 * 2 = 4 leaves, one collector piece per
    // leaf; the second round still shows 4, so the collector does not accumulate across solves.
    solver.SetCollector(std::make_unique<FixedPiecesBehavior>(&vessel, [](Behavior&) {}));
    for (int round = 0; round < 2; ++round) {
        solver.Solve();
        EXPECT_EQ(4, solver.GetEvaluatedCount());
        EXPECT_EQ(4u, solver.GetCollector()->GetPieces().size());
    }
    solver.DeleteCollector();
    EXPECT_EQ(nullptr, solver.GetCollector());
}

TEST_F(IvPSolverTest, RefreshRebuildsPiecesEverySolve) {
    IvPSolver solver(&vessel);
    FixedPiecesBehavior* behaviour =
        Add(solver, [](Behavior& b) { b.AddLinearPiece(-kPi, kPi, 0.0f, 15.0f, 0.0f, 0.0f, 0.5f); });
    solver.Solve();
    solver.Solve();
    // Two builds for two solves, yet one piece, so the old pieces are dropped before each rebuild.
    EXPECT_EQ(2, behaviour->computeCount);
    EXPECT_EQ(1u, behaviour->GetPieces().size());
}

// Counts spheres and keeps label texts so debug drawing can be checked without drawing anything.
class RecordingRenderer : public CoreFramework::DebugRenderer {
public:
    void DrawSphere(const OrloMathLib::Vec3&, float, const OrloMathLib::Vec4&) override { ++spheres; }
    void DrawText(const OrloMathLib::Vec3&, const std::string& text, const OrloMathLib::Vec4&) override {
        labels.push_back(text);
    }
    int spheres = 0;
    std::vector<std::string> labels;
};

TEST_F(IvPSolverTest, DescriptionAndDebugDrawing) {
    IvPSolver solver(&vessel);
    Add(solver, [](Behavior& b) {
        b.AddLinearPiece(0.0f, 0.2f, 0.0f, 2.0f, 0.0f, 0.0f, 0.5f);
        b.TakePiece(new IllegalActionIvPPiece(-kPi, kPi, 0.0f, 15.0f));
    });
    solver.Solve();
    const std::string description = solver.GetDescription();
    // The legal piece wins in its own region despite the illegal piece of the same behaviour,
    // giving the middle yaw 0.1 of [0, 0.2], middle speed 1.0 of [0, 2] and score 0.5.
    EXPECT_EQ(
        0u, description.find("\nIvP: Action (yaw 0.1, sp 1.0, sc 0.50)\n Number of behaviors: 1 (1 pieces)"))
        << description;
    EXPECT_NE(std::string::npos,
              description.find("\n  - class FixedPiecesBehavior(cov 100.4, 2 pieces, priority 1.0, enabled)"))
        << description;

    RecordingRenderer renderer;
    solver.DebugDraw(&renderer);
    // A null renderer must be accepted.
    solver.DebugDraw(nullptr);
    // Only the legal piece is drawn: yaw every 0.05 by speed every 0.5 (as far as float steps reach).
    EXPECT_GE(renderer.spheres, 20);
    EXPECT_LE(renderer.spheres, 25);
    // One label, for the single behaviour.
    ASSERT_EQ(1u, renderer.labels.size());
    EXPECT_EQ(0u, renderer.labels[0].find("class FixedPiecesBehavior(cov"));
}

}  // namespace
