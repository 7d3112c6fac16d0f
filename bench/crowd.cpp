// 2,000 pedestrians roaming the ferry terminal: time per frame and per NPC-frame, bytes per NPC.

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include <time.h>

#include "Core/CoreEngine.h"
#include "Core/EngineClock.h"
#include "Core/EngineRandom.h"
#include "Core/ErrorLog.h"
#include "Core/NavMesh.h"
#include "aimain/crowd/AIMainCrowd.h"

namespace {

std::atomic<std::size_t> allocatedBytes{0};
std::atomic<std::size_t> allocations{0};
/// Bytes held now (the allocator's usable sizes): what the crowd keeps once it runs, not only what
/// adding it asked for.
std::atomic<std::size_t> liveBytes{0};

}  // namespace

// Every allocation of the program is counted, so the bytes an NPC costs can be read off. The
// replacements pair malloc with free, which the compiler cannot see through the inlined operators.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    allocatedBytes += size;
    ++allocations;
    if (void* block = std::malloc(size == 0 ? 1 : size)) {
        liveBytes += malloc_usable_size(block);
        return block;
    }
    throw std::bad_alloc();
}
void operator delete(void* block) noexcept {
    if (block != nullptr) {
        liveBytes -= malloc_usable_size(block);
    }
    std::free(block);
}
void operator delete(void* block, std::size_t) noexcept {
    operator delete(block);
}

namespace {

constexpr int kNPCs = 2000;
constexpr float kDt = 0.05f;
constexpr int kWarmUpFrames = 100;

/// CPU time of this thread, microseconds: a frame's own work, without the time others had the core.
double ThreadCpuMicros() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e6 + static_cast<double>(now.tv_nsec) / 1e3;
}

/// type: −1 plain NPCs, 4 velocity agents.
void RunCrowd(benchmark::State& state, int type) {
    Core::ErrorLog::SetEcho(false);
    Core::EngineClock::SetMode(Core::EngineClock::Mode::Simulated);
    Core::EngineClock::ResetSimulated();
    Core::EngineRandom::Seed(3);
    auto mesh = Core::NavMesh::LoadObj(std::string(SEASIM_SOURCE_DIR) + "/scenes/meshes/terminal.obj");
    if (!mesh) {
        state.SkipWithError("terminal mesh missing");
        return;
    }
    auto crowd = std::make_unique<AIMainCrowd>();
    crowd->SetNavMesh(mesh.get());
    Core::CoreEngine& engine = Core::CoreEngine::Instance();
    const std::size_t bytesBefore = allocatedBytes;
    const std::size_t liveBefore = liveBytes;
    std::size_t objectBytes = 0;
    for (int i = 0; i < kNPCs; ++i) {
        const auto at = crowd->GetRandomWalkablePoint(0.2f);
        const std::size_t beforeObject = allocatedBytes;
        Core::SceneObject* object = engine.Create<Core::SceneObject>("npc", OrloMathLib::Vec3d(*at));
        objectBytes += allocatedBytes - beforeObject;
        crowd->AddAgent(object, type < 0 ? nullptr : &type);
    }
    const std::size_t agentBytes = allocatedBytes - bytesBefore - objectBytes;
    for (int frame = 0; frame < kWarmUpFrames; ++frame) {
        engine.Tick(kDt);
    }
    const std::size_t bytesAfterWarmUp = allocatedBytes;
    // Everything the crowd holds once running, its scene objects included (path searches keep their
    // state with each path).
    const double heldPerNPC = static_cast<double>(liveBytes - liveBefore) / kNPCs;
    std::vector<double> frames;
    std::vector<double> cpuFrames;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const double cpuStart = ThreadCpuMicros();
        engine.Tick(kDt);
        cpuFrames.push_back(ThreadCpuMicros() - cpuStart);
        frames.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(cpuFrames.begin(), cpuFrames.end());
    const std::size_t frameBytes = allocatedBytes - bytesAfterWarmUp;
    std::sort(frames.begin(), frames.end());
    double sum = 0.0;
    for (double f : frames) {
        sum += f;
    }
    const double mean = frames.empty() ? 0.0 : sum / static_cast<double>(frames.size());
    const double p99 = frames.empty() ? 0.0 : frames[std::min(frames.size() - 1, frames.size() * 99 / 100)];
    state.counters["frame_mean_ms"] = mean / 1000.0;
    state.counters["frame_p99_ms"] = p99 / 1000.0;
    // On a shared machine the fastest and the middle frame show the cost with the least interference.
    state.counters["frame_min_ms"] = frames.empty() ? 0.0 : frames.front() / 1000.0;
    state.counters["frame_median_ms"] = frames.empty() ? 0.0 : frames[frames.size() / 2] / 1000.0;
    // The middle frame's CPU time: the least disturbed by other programs on a shared machine.
    state.counters["frame_cpu_median_ms"] =
        cpuFrames.empty() ? 0.0 : cpuFrames[cpuFrames.size() / 2] / 1000.0;
    state.counters["npc_frame_cpu_median_us"] =
        cpuFrames.empty() ? 0.0 : cpuFrames[cpuFrames.size() / 2] / kNPCs;
    state.counters["npc_frame_us"] = mean / kNPCs;
    state.counters["npc_frame_p99_us"] = p99 / kNPCs;
    state.counters["bytes_per_npc"] = static_cast<double>(agentBytes) / kNPCs;
    state.counters["held_bytes_per_npc"] = heldPerNPC;
    state.counters["bytes_per_npc_frame"] =
        frames.empty() ? 0.0 : static_cast<double>(frameBytes) / kNPCs / static_cast<double>(frames.size());
    // Where the time of the last frame went (ms).
    state.counters["pre_ms"] = crowd->PreUpdateTime;
    state.counters["update_ms"] = crowd->NPCUpdateTime;
    state.counters["avoid_ms"] = crowd->GetObstacles + crowd->CreateVOs + crowd->CutVOs + crowd->AdjustDir;
    state.counters["gather_ms"] = crowd->GetObstacles;
    crowd.reset();
    engine.RemoveAllObjects();
    Core::EngineClock::SetMode(Core::EngineClock::Mode::Realtime);
}

void BM_CrowdNPCs(benchmark::State& state) {
    RunCrowd(state, -1);
}
void BM_CrowdVelocityAgents(benchmark::State& state) {
    RunCrowd(state, 4);
}

}  // namespace

BENCHMARK(BM_CrowdNPCs)->Iterations(200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CrowdVelocityAgents)->Iterations(200)->Unit(benchmark::kMillisecond);
