#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "Core/AnimationPlayer.h"
#include "Core/CoreEngine.h"
#include "Core/EngineClock.h"
#include "Core/EngineRandom.h"
#include "Core/ErrorLog.h"
#include "Core/NavMesh.h"
#include "CoreHarbor/Buoy.h"
#include "CoreHarbor/Ship.h"
#include "aimain/animals/AIMainSeagulls.h"
#include "aimain/animals/AIMainWhales.h"

namespace {

/// Open sea with ships steaming through and buoys as perches; whales roam, seagulls keep to the
/// buoys. One iteration is one engine frame of 50 ms, which here runs only the animals and their
/// animations.
class AnimalWorld {
public:
    AnimalWorld(int whaleCount, int gullCount) {
        Core::ErrorLog::SetEcho(false);
        Core::EngineClock::SetMode(Core::EngineClock::Mode::Simulated);
        Core::EngineRandom::Seed(11);
        _mesh = Core::NavMesh::LoadObj(SEASIM_SOURCE_DIR "/scenes/meshes/open_sea.obj");
        Core::CoreEngine& engine = Core::CoreEngine::Instance();
        for (int i = 0; i < 8; ++i) {
            const Core::BoundingBox hull{{-9.0f, -6.0f, -60.0f}, {9.0f, 15.0f, 60.0f}};
            auto* ship = engine.Create<CoreHarbor::Ship>("ship", hull,
                                                         OrloMathLib::Vec3d{-1500.0 + 400.0 * i, 0.0, 0.0});
            ship->SetTarget(engine.Create<Core::SceneObject>(
                "course", OrloMathLib::Vec3d{-1500.0 + 400.0 * i, 0.0, i % 2 == 0 ? 4000.0 : -4000.0}));
            ship->SetFollowSpeed(6.0f);
        }
        std::vector<Core::I3DObject*> perches;
        for (int i = 0; i < 20; ++i) {
            const Core::BoundingBox box{{-1.5f, -2.0f, -1.5f}, {1.5f, 4.0f, 1.5f}};
            perches.push_back(engine.Create<CoreHarbor::Buoy>(
                "buoy", box, OrloMathLib::Vec3d{-1900.0 + 200.0 * i, 0.0, 300.0 * (i % 3) - 300.0}));
        }
        _whales.SetNavMesh(_mesh.get());
        _gulls.SetNavMesh(_mesh.get());
        for (int i = 0; i < whaleCount; ++i) {
            const OrloMathLib::Vec3d start{-2000.0 + 80.0 * (i % 50), -10.0, -2000.0 + 400.0 * (i / 50)};
            _whales.AddAgent(engine.Create<Core::SceneObject>("whale", start), nullptr);
        }
        for (int i = 0; i < gullCount; ++i) {
            auto* gull = static_cast<AIAgentSeagull*>(_gulls.AddAgent(
                engine.Create<Core::SceneObject>("gull", OrloMathLib::Vec3d{-1950.0 + 20.0 * i, 0.0, 60.0}),
                nullptr));
            gull->SetPerch(perches[static_cast<std::size_t>(i) % perches.size()]);
        }
        // Into the running: gulls out and back, whales at their depth.
        for (int frame = 0; frame < 1200; ++frame) {
            engine.Tick(0.05f);
        }
    }
    ~AnimalWorld() {
        _whales.RemoveAllAgents();
        _gulls.RemoveAllAgents();
        Core::CoreEngine::Instance().RemoveAllObjects();
    }

private:
    std::unique_ptr<Core::NavMesh> _mesh;
    AIMainWhales _whales;
    AIMainSeagulls _gulls;
};

// 100 whales and 200 seagulls, then each kind alone; the frame is what the animals add to an engine
// frame. Target: under 0.1 ms for 300 animals.
void BM_AnimalFrame(benchmark::State& state) {
    AnimalWorld world(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    for (auto _ : state) {
        Core::CoreEngine::Instance().Tick(0.05f);
    }
    state.counters["animals"] = static_cast<double>(state.range(0) + state.range(1));
    state.counters["per_animal_ns"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * static_cast<double>(state.range(0) + state.range(1)),
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_AnimalFrame)
    ->Args({100, 200})
    ->Args({300, 0})
    ->Args({0, 300})
    ->Args({0, 0})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
