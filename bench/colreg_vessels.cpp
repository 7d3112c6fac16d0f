#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "Core/CoreEngine.h"
#include "Core/EngineClock.h"
#include "Core/ErrorLog.h"
#include "Core/NavMesh.h"
#include "CoreHarbor/Ship.h"
#include "aimain/vessels/AIMainVessels.h"
#include "aimain/vessels/CommandHandler.h"
#include "aimain/vessels/colreg/AgentEncounterTable.h"
#include "aimain/vessels/helm/IvPSolver.h"

// Vessels of the vessel main on the open-sea mesh with collision avoidance at work: one vessel's full
// decision in two encounters, and the whole AI of 1,000 vessels in two crossing traffic flows.

namespace {

constexpr float kDt = 0.05f;

/// An engine world on the open-sea mesh with a vessel main; every object goes again at the end.
struct Sea {
    Sea() {
        Core::EngineClock::SetMode(Core::EngineClock::Mode::Simulated);
        Core::EngineClock::ResetSimulated();
        Core::ErrorLog::SetEcho(false);
        mesh = Core::NavMesh::LoadObj(SEASIM_SOURCE_DIR "/scenes/meshes/open_sea.obj");
        main = std::make_unique<AIMainVessels>();
        main->SetNavMesh(mesh.get());
    }
    ~Sea() {
        main.reset();
        Core::CoreEngine::Instance().RemoveAllObjects();
    }
    /// A 60 m vessel at (x, z) heading along the vessel yaw, sailing for the goal at speed.
    AIAgentVessel* Add(float x, float z, float yaw, float goalX, float goalZ, float speed) {
        const Core::BoundingBox hull{{-6.0f, -3.0f, -30.0f}, {6.0f, 9.0f, 30.0f}};
        auto* ship = Core::CoreEngine::Instance().Create<CoreHarbor::Ship>(
            std::string("v").append(std::to_string(count++)), hull, OrloMathLib::Vec3d{x, 0.0, z},
            yaw - 1.5707964f);
        int configuration = 0;
        auto* vessel = static_cast<AIAgentVessel*>(main->AddAgent(ship, &configuration));
        vessel->GetControl()->speed = speed;
        static_cast<PeakInterpolationPhysicsModel*>(vessel->GetTypeRecord()->GetPhysicsModel())
            ->preferredSpeed = speed;
        vessel->GetCommandHandler()->ClearGoals();
        vessel->GetCommandHandler()->AddGoal(goalX, 0.0f, goalZ);
        vessel->GetCommandHandler()->FollowPath(true);
        return vessel;
    }

    std::unique_ptr<Core::NavMesh> mesh;
    std::unique_ptr<AIMainVessels> main;
    int count = 0;
};

double Quantile(std::vector<double> samples, double q) {
    std::sort(samples.begin(), samples.end());
    return samples[static_cast<std::size_t>(q * static_cast<double>(samples.size() - 1))];
}

/// One vessel's full decision (path following, environment avoidance with its 21 test points, two
/// COLREG behaviours, goal, speed command, solve), met head-on and crossed from starboard.
void BM_VesselDecisionInTwoEncounters(benchmark::State& state) {
    Sea sea;
    AIAgentVessel* own = sea.Add(0.0f, 0.0f, 0.0f, 4000.0f, 0.0f, 8.0f);
    sea.Add(200.0f, 0.0f, 3.1415927f, -4000.0f, 0.0f, 8.0f);
    sea.Add(130.0f, -130.0f, 1.5707964f, 130.0f, 4000.0f, 8.0f);
    own->GetCommandHandler()->ApplySpeed(8.0f);
    for (int frame = 0; frame < 8; ++frame) {
        sea.main->Update(kDt);
        Core::EngineClock::Advance(kDt);
    }
    sea.main->RefreshEncounters();
    std::vector<double> micros;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        own->Update(kDt);
        micros.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    std::vector<AIAgentVessel*> partners;
    own->GetEncounterPartners(partners);
    state.counters["median_us"] = Quantile(micros, 0.5);
    state.counters["p99_us"] = Quantile(micros, 0.99);
    state.counters["behaviours"] = static_cast<double>(own->GetHelm()->GetBehaviours().size());
    state.counters["encounters"] = static_cast<double>(partners.size());
}
BENCHMARK(BM_VesselDecisionInTwoEncounters)->Unit(benchmark::kMicrosecond);

/// 1,000 vessels in two flows crossing at right angles on an 8 km square, every frame of the main
/// (one full decision per frame, the encounter refresh at each cycle start).
void BM_VesselAIThousandCrossing(benchmark::State& state) {
    Sea sea;
    std::mt19937 random(5);
    std::uniform_real_distribution<float> across(-4000.0f, 4000.0f);
    std::uniform_real_distribution<float> along(-4500.0f, -500.0f);
    for (int i = 0; i < 1000; ++i) {
        if (i % 2 == 0) {
            const float z = across(random);
            sea.Add(along(random), z, 0.0f, 4800.0f, z, 8.0f);
        } else {
            const float x = across(random);
            sea.Add(x, along(random), 1.5707964f, x, 4800.0f, 8.0f);
        }
    }
    auto* table = static_cast<AgentEncounterTable*>(sea.main->GetEncounterTable());
    std::vector<double> millis;
    double alive = 0.0;
    double examined = 0.0;
    long refreshes = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        sea.main->Update(kDt);
        millis.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        state.PauseTiming();
        Core::EngineClock::Advance(kDt);
        if (sea.main->nextScheduledAgent == 0) {
            alive += static_cast<double>(table->GetTable().GetEncounters().size());
            examined += static_cast<double>(table->GetTable().GetPairsExamined());
            ++refreshes;
        }
        state.ResumeTiming();
    }
    double total = 0.0;
    for (double value : millis) {
        total += value;
    }
    state.counters["mean_ms_per_frame"] = total / static_cast<double>(millis.size());
    state.counters["p99_ms_per_frame"] = Quantile(millis, 0.99);
    state.counters["mean_us_per_vessel"] = 1000.0 * total / static_cast<double>(millis.size()) / 1000.0;
    state.counters["encounters_alive"] = refreshes ? alive / static_cast<double>(refreshes) : 0.0;
    state.counters["pairs_examined_per_refresh"] =
        refreshes ? examined / static_cast<double>(refreshes) : 0.0;
    state.counters["encounters_created"] = static_cast<double>(table->GetTable().GetCreatedCount());
}
BENCHMARK(BM_VesselAIThousandCrossing)->Unit(benchmark::kMillisecond)->Iterations(3003);

}  // namespace
