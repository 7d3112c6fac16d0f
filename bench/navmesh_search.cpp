#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "Core/EngineRandom.h"
#include "Core/ErrorLog.h"
#include "Core/NavMesh.h"
#include "Core/Path.h"

// Path queries on the large harbour mesh: the two-level search (corridor over regions, then the polygons
// of each region in turn, as a vessel asks for them) against plain polygon A* over the whole mesh.

namespace {

using Core::NavMesh;
using Core::Path;
using CustomEnums::PathFindState;
using OrloMathLib::Vec3;

constexpr float kWidth = 12.0f;  // a 12 m beam
constexpr float kDepth = -5.0f;  // drawing 5 m: keeps off the 4 m shore band
constexpr int kPairs = 200;
constexpr float kCrossHarbour = 2500.0f;

struct Fixture {
    std::unique_ptr<NavMesh> mesh;
    std::vector<std::pair<Vec3, Vec3>> pairs;
};

/// The mesh and a fixed seeded set of start/goal pairs at least 2.5 km apart, both deep enough.
const Fixture& Harbour() {
    static const Fixture fixture = [] {
        Fixture f;
        Core::ErrorLog::SetEcho(true);
        f.mesh = NavMesh::LoadObj(SEASIM_SOURCE_DIR "/scenes/meshes/harbour_large.obj");
        Core::EngineRandom::Seed(20261213);
        while (f.mesh && static_cast<int>(f.pairs.size()) < kPairs) {
            Vec3 a;
            Vec3 b;
            f.mesh->GetRandomPointNear(nullptr, 0.0f, a, kDepth);
            f.mesh->GetRandomPointNear(nullptr, 0.0f, b, kDepth);
            if ((a - b).Length() >= kCrossHarbour) {
                f.pairs.emplace_back(a, b);
            }
        }
        return f;
    }();
    return fixture;
}

/// CPU time of this thread in microseconds: steadier than the wall clock on a shared machine.
double ThreadMicros() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e6 + static_cast<double>(now.tv_nsec) * 1e-3;
}

/// The two-level query; with `firstLegOnly` it stops after the first region's path (what an agent needs
/// before it moves: the other regions are searched as it reaches them). Adds the expanded nodes and the
/// path length (the length only for the whole path).
PathFindState TwoLevel(const NavMesh& mesh, Path& path, const Vec3& from, const Vec3& to, int& expanded,
                       float& length, bool firstLegOnly) {
    path.SetParameters(from, to, nullptr, nullptr, kWidth, 3.0f, kDepth, -1.0f);
    PathFindState state = mesh.FindMainPath(&path);
    expanded += path.GetExpandedNodes();
    if (state != PathFindState::OK) {
        return state;
    }
    std::vector<Core::NavEdge> legs = path.GetPathNodesCopy();
    Vec3 position = from;
    Core::NavPolygon* polygon = nullptr;
    length = 0.0f;
    for (std::size_t i = 0; i <= legs.size(); ++i) {
        const Vec3 target = i < legs.size() ? legs[i].GetPoint() : to;
        Core::NavPolygon* targetPolygon = i < legs.size() ? legs[i].GetPolygon() : nullptr;
        path.SetParameters(position, target, polygon, targetPolygon, kWidth, 3.0f, kDepth, -1.0f);
        state = mesh.FindPreparedPath(&path);
        expanded += path.GetExpandedNodes();
        if (state != PathFindState::OK) {
            return state;
        }
        length += path.GetLength();
        position = target;
        polygon = targetPolygon;
        if (firstLegOnly) {
            break;
        }
    }
    return state;
}

PathFindState Hierarchical(const NavMesh& mesh, Path& path, const Vec3& from, const Vec3& to, int& expanded,
                           float& length) {
    return TwoLevel(mesh, path, from, to, expanded, length, false);
}

PathFindState HierarchicalFirstLeg(const NavMesh& mesh, Path& path, const Vec3& from, const Vec3& to,
                                   int& expanded, float& length) {
    return TwoLevel(mesh, path, from, to, expanded, length, true);
}

PathFindState Flat(const NavMesh& mesh, Path& path, const Vec3& from, const Vec3& to, int& expanded,
                   float& length) {
    path.SetParameters(from, to, nullptr, nullptr, kWidth, 3.0f, kDepth, -1.0f);
    const PathFindState state = mesh.FindPolygonPath(&path);
    expanded += path.GetExpandedNodes();
    length = path.GetLength();
    return state;
}

using Query = PathFindState (*)(const NavMesh&, Path&, const Vec3&, const Vec3&, int&, float&);

/// Runs one query per iteration over the pair set and reports the median and 99th percentile time,
/// the mean expanded nodes, and the mean and worst length against the flat search's string-pulled path.
void RunQueries(benchmark::State& state, Query query, bool measureLength) {
    const Fixture& harbour = Harbour();
    if (!harbour.mesh) {
        state.SkipWithError("harbour_large.obj did not load");
        return;
    }
    // Reference lengths: the shortest line through the flat search's corridor.
    static std::vector<float> reference;
    if (reference.empty()) {
        Path path;
        for (const auto& [from, to] : harbour.pairs) {
            int expanded = 0;
            float length = 0.0f;
            Flat(*harbour.mesh, path, from, to, expanded, length);
            reference.push_back(length);
        }
    }
    Path path;
    std::vector<double> micros;
    std::vector<double> cpuMicros;
    double expandedSum = 0.0;
    double ratioSum = 0.0;
    double ratioMax = 0.0;
    int failures = 0;
    std::size_t next = 0;
    for (auto _ : state) {
        const auto& [from, to] = harbour.pairs[next];
        int expanded = 0;
        float length = 0.0f;
        const double cpuBegin = ThreadMicros();
        const auto begin = std::chrono::steady_clock::now();
        const PathFindState result = query(*harbour.mesh, path, from, to, expanded, length);
        const auto end = std::chrono::steady_clock::now();
        cpuMicros.push_back(ThreadMicros() - cpuBegin);
        micros.push_back(std::chrono::duration<double, std::micro>(end - begin).count());
        expandedSum += expanded;
        if (result != PathFindState::OK) {
            ++failures;
        } else if (measureLength && reference[next] > 0.0f) {
            const double ratio = length / reference[next];
            ratioSum += ratio;
            ratioMax = std::max(ratioMax, ratio);
        }
        next = (next + 1) % harbour.pairs.size();
    }
    std::sort(micros.begin(), micros.end());
    std::sort(cpuMicros.begin(), cpuMicros.end());
    const double count = static_cast<double>(micros.size());
    const std::size_t p99 = std::min(micros.size() - 1, static_cast<std::size_t>(0.99 * count));
    state.counters["median_us"] = micros[micros.size() / 2];
    state.counters["p99_us"] = micros[p99];
    state.counters["cpu_median_us"] = cpuMicros[cpuMicros.size() / 2];
    state.counters["cpu_p99_us"] = cpuMicros[p99];
    state.counters["expanded"] = expandedSum / count;
    if (measureLength) {
        state.counters["length_ratio_mean"] = ratioSum / std::max(1.0, count - failures);
        state.counters["length_ratio_max"] = ratioMax;
    }
    state.counters["failures"] = failures;
    state.counters["polygons"] = static_cast<double>(harbour.mesh->GetPolygons().size());
}

/// Corridor with start and goal placed, plus the first region's path.
void BM_HarbourHierarchicalQuery(benchmark::State& state) {
    RunQueries(state, HierarchicalFirstLeg, false);
}
BENCHMARK(BM_HarbourHierarchicalQuery)->Iterations(4000)->Unit(benchmark::kMicrosecond);

/// Corridor plus every region's path: the whole way, for length and total effort.
void BM_HarbourHierarchicalWholePath(benchmark::State& state) {
    RunQueries(state, Hierarchical, true);
}
BENCHMARK(BM_HarbourHierarchicalWholePath)->Iterations(2000)->Unit(benchmark::kMicrosecond);

void BM_HarbourFlatAStar(benchmark::State& state) {
    RunQueries(state, Flat, true);
}
BENCHMARK(BM_HarbourFlatAStar)->Iterations(400)->Unit(benchmark::kMicrosecond);

/// Corridor only (what a vessel asks once per goal).
void BM_HarbourCorridorOnly(benchmark::State& state) {
    const Fixture& harbour = Harbour();
    Path path;
    std::size_t next = 0;
    double expanded = 0.0;
    for (auto _ : state) {
        const auto& [from, to] = harbour.pairs[next];
        path.SetParameters(from, to, nullptr, nullptr, kWidth, 3.0f, kDepth, -1.0f);
        benchmark::DoNotOptimize(harbour.mesh->FindMainPath(&path));
        expanded += path.GetExpandedNodes();
        next = (next + 1) % harbour.pairs.size();
    }
    state.counters["expanded"] = expanded / static_cast<double>(state.iterations());
}
BENCHMARK(BM_HarbourCorridorOnly)->Unit(benchmark::kMicrosecond);

/// A goal out of reach: the 250 m wide agent in the basin cannot pass the 200 m entrance to the sea
/// strip. Argument 0: two-level search, 1: flat A*.
void BM_HarbourUnreachable(benchmark::State& state) {
    const Fixture& harbour = Harbour();
    const Vec3 basin{0.0f, 0.0f, 1000.0f};
    const Vec3 sea{0.0f, 0.0f, -2750.0f};
    Path path;
    PathFindState result = PathFindState::OK;
    for (auto _ : state) {
        path.SetParameters(basin, sea, nullptr, nullptr, 250.0f, 3.0f, 0.0f, -1.0f);
        result =
            state.range(0) == 0 ? harbour.mesh->FindMainPath(&path) : harbour.mesh->FindPolygonPath(&path);
    }
    if (result != PathFindState::NotFound) {
        state.SkipWithError("expected NotFound");
    }
    state.counters["expanded"] = path.GetExpandedNodes();
    state.counters["polygons"] = static_cast<double>(harbour.mesh->GetPolygons().size());
}
BENCHMARK(BM_HarbourUnreachable)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
