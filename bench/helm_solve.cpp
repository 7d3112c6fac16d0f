/*
 * Benchmarks the helm solver in three settings: one vessel with its built behaviours plus a
 * 20-piece fan, a 20-piece manoeuvre and a speed command, at three variants; the built behaviours
 * with a speed command alone as a baseline; and a thousand such vessels solved back to back as one
 * frame. BenchVessel owns the fake vessel and a solver that holds its address; the vessel is
 * declared first, so it is destroyed after the solver. Each run reports the solver's evaluated
 * count as "leaves".
 */
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "../tests/support/FakeHelmVessel.h"
#include "../tests/support/FixedPiecesBehavior.h"
#include "aimain/vessels/VesselAgentConfigurationManager.h"
#include "aimain/vessels/helm/GoalBehavior.h"
#include "aimain/vessels/helm/HelmGeometry.h"
#include "aimain/vessels/helm/IvPPiece.h"
#include "aimain/vessels/helm/IvPSolver.h"
#include "aimain/vessels/helm/SpeedCommandBehavior.h"

// A vessel's helm as it runs at sea: the goal behaviour, a commanded speed, and two behaviours of 20
// pieces each, the size of the environment-avoidance fan and of a COLREG behaviour.

namespace {

using HelmGeometry::kPi;
using HelmGeometry::kTwoPi;

// Both extra behaviours split the circle by this count: 20 slices for the fan, 10 sectors with two
// pieces each for the manoeuvre.
constexpr int kExtraPieces = 20;

/// 20 yaw slices over the whole circle and speed, their ramps rewritten at every solve like a fan of
/// test points.
void BuildFan(Behavior& behaviour, float phase) {
    const float maxSpeed = behaviour.GetVessel()->GetMaxSpeed();
    const float step = kTwoPi / kExtraPieces;
    for (int i = 0; i < kExtraPieces; ++i) {
        const float low = -kPi + step * static_cast<float>(i);
        // The last slice ends exactly at pi instead of at accumulated float steps, so no gap is
        // left before the wrap.
        const float high = i + 1 == kExtraPieces ? kPi : low + step;
        auto* piece = new IvPPiece(low, high, 0.0f, maxSpeed, 0.0f, 0.0f, 0.0f);
        // Both ramp ends stay within 0 to 1; phase shifts the sine so each variant gets a
        // different shape.
        piece->SetYawRamp(0.5f + 0.5f * std::sin(low + phase), 0.5f + 0.5f * std::sin(high + phase));
        behaviour.TakePiece(piece);
    }
}

/// 10 yaw sectors by two speed bands with slopes both ways, like a give-way manoeuvre.
void BuildManoeuvre(Behavior& behaviour, float phase) {
    const float maxSpeed = behaviour.GetVessel()->GetMaxSpeed();
    // step is 2pi/10, about 0.628 rad per sector.
    const float step = kTwoPi / (kExtraPieces / 2);
    for (int i = 0; i < kExtraPieces / 2; ++i) {
        const float low = -kPi + step * static_cast<float>(i);
        const float high = i + 1 == kExtraPieces / 2 ? kPi : low + step;
        // value stays within 0.1 to 0.9.
        const float value = 0.5f + 0.4f * std::cos(low - phase);
        // The lower band rises with speed up to half the maximum; the upper band falls from there
        // to the maximum.
        behaviour.AddLinearPiece(low, high, 0.0f, 0.5f * maxSpeed, 0.02f, 0.01f, value);
        behaviour.AddLinearPiece(low, high, 0.5f * maxSpeed, maxSpeed, -0.02f, -0.02f, value);
    }
}

/// One vessel with its four behaviours; variant turns the gate and the extra behaviours' shapes.
struct BenchVessel {
    explicit BenchVessel(int variant) {
        // For variant 3, turn is 1.11 rad; remainder keeps the yaw and the bearing within -pi to
        // pi.
        const float turn = 0.37f * static_cast<float>(variant);
        vessel.bools[VesselKey::DoPreviousActionCheck] = true;
        vessel.SetYaw(std::remainder(turn, kTwoPi));
        vessel.position = {10.0f * static_cast<float>(variant), 0.0f, 0.0f};
        const float bearing = std::remainder(0.9f * turn, kTwoPi);
        const float course = vessel.yaw + bearing;
        // The gate centre lies 120 m out along the course, and the gate spans 25 m to either side
        // of it, 50 m wide.
        const OrloMathLib::Vec3 centre =
            vessel.position + OrloMathLib::Vec3(std::cos(course), 0.0f, std::sin(course)) * 120.0f;
        const OrloMathLib::Vec3 across = OrloMathLib::Vec3(-std::sin(course), 0.0f, std::cos(course)) * 25.0f;
        vessel.queue.waypoints.push_back({{centre - across, centre + across}, centre, false});

        solver = std::make_unique<IvPSolver>(&vessel);
        // The extra behaviours are added after the built ones.
        solver->BuildBehaviours();
        solver->AddBehaviour(std::make_unique<FixedPiecesBehavior>(
            &vessel, [turn](Behavior& b) { BuildFan(b, turn); }, true));
        solver->AddBehaviour(
            std::make_unique<FixedPiecesBehavior>(&vessel, [turn](Behavior& b) { BuildManoeuvre(b, turn); }));
        solver->AddBehaviour(std::make_unique<SpeedCommandBehavior>(&vessel, 8.0f));
    }

    FakeHelmVessel vessel;
    std::unique_ptr<IvPSolver> solver;
};

void BM_HelmSolve(benchmark::State& state) {
    BenchVessel bench(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        bench.solver->Solve();
        benchmark::DoNotOptimize(bench.solver->GetAction());
    }
    // Reports the count from the last solve.
    state.counters["leaves"] = static_cast<double>(bench.solver->GetEvaluatedCount());
}
// Variants 0, 3 and 7 give different yaws, gates and piece shapes.
BENCHMARK(BM_HelmSolve)->Arg(0)->Arg(3)->Arg(7)->Repetitions(9)->ReportAggregatesOnly(true);

void BM_HelmSolveGoalAndSpeedOnly(benchmark::State& state) {
    FakeHelmVessel vessel;
    vessel.queue.waypoints.push_back(
        {{{100.0f, 0.0f, -20.0f}, {100.0f, 0.0f, 20.0f}}, {100.0f, 0.0f, 0.0f}, false});
    IvPSolver solver(&vessel);
    solver.BuildBehaviours();
    solver.AddBehaviour(std::make_unique<SpeedCommandBehavior>(&vessel, 8.0f));
    for (auto _ : state) {
        solver.Solve();
        benchmark::DoNotOptimize(solver.GetAction());
    }
    state.counters["leaves"] = static_cast<double>(solver.GetEvaluatedCount());
}
BENCHMARK(BM_HelmSolveGoalAndSpeedOnly)->Repetitions(9)->ReportAggregatesOnly(true);

// Every vessel of a large scene solving in the same frame.
void BM_HelmSolveThousandVesselsPerFrame(benchmark::State& state) {
    std::vector<std::unique_ptr<BenchVessel>> fleet;
    for (int i = 0; i < 1000; ++i) {
        fleet.push_back(std::make_unique<BenchVessel>(i));
    }
    double leaves = 0.0;
    for (auto _ : state) {
        // Reset for each frame, so the counter reports the last frame's total divided over the
        // fleet.
        leaves = 0.0;
        for (const auto& member : fleet) {
            member->solver->Solve();
            leaves += member->solver->GetEvaluatedCount();
        }
        // Keeps the solves' writes from being optimised away.
        benchmark::ClobberMemory();
    }
    state.counters["leaves_per_vessel"] = leaves / 1000.0;
}
BENCHMARK(BM_HelmSolveThousandVesselsPerFrame)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace
