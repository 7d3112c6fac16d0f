#include <benchmark/benchmark.h>

#include "Core/EngineRandom.h"

// The generator sits on hot paths (deployer draws, random points on the mesh).
static void BM_EngineRandomNext(benchmark::State& state) {
    Core::EngineRandom::Seed(7);
    for (auto _ : state) {
        benchmark::DoNotOptimize(Core::EngineRandom::Next());
    }
}
BENCHMARK(BM_EngineRandomNext);
