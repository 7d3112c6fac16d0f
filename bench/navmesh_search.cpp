#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "Core/EngineRandom.h"
#include "Core/ErrorLog.h"
#include "Core/NavMesh.h"
#include "Core/Path.h"
#include "navmesh_shortest_way.h"

// Path queries on a large mesh: the two-level search (corridor over regions, then the polygons of each
// region in turn, as a vessel asks for them) against plain polygon A* over the whole mesh, with every
// path's length measured against the exact shortest way for a point (untimed).
//
// Meshes: argument 0 is the bundled large harbour (pairs at least 2.5 km apart); argument 1 the coastline
// ten times its size (pairs at least 25 km apart), read from $SEASIM_COAST_MESH or
// build*/coast_large.obj as `meshgen coast_large FILE` writes it (CTest's meshgen_coast_large does).

namespace {

using Core::NavMesh;
using Core::Path;
using CustomEnums::PathFindState;
using OrloMathLib::Vec3;

constexpr float kWidth = 12.0f;  // a 12 m beam
constexpr float kDepth = -5.0f;  // drawing 5 m: keeps off the 4 m shore band
constexpr int kPairs = 200;

struct Fixture {
    std::unique_ptr<NavMesh> mesh;
    std::vector<std::pair<Vec3, Vec3>> pairs;
    /// The exact shortest way of each pair for a point on the water the vessel may use.
    std::vector<double> shortest;
    std::string error;
    /// The table of ways between entrance edges for the vessel's size, worked out before the runs: wall
    /// time, resident memory it added, and whether the mesh was small enough for it.
    double tableMillis = 0.0;
    double tableMegabytes = 0.0;
    bool tabled = false;
};

/// Resident memory of the process, MB.
double ResidentMegabytes() {
    long pages = 0;
    long resident = 0;
    if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) {
            resident = 0;
        }
        std::fclose(statm);
    }
    return static_cast<double>(resident) * 4096.0 / (1024.0 * 1024.0);
}

std::string CoastMeshFile() {
    if (const char* file = std::getenv("SEASIM_COAST_MESH")) {
        return file;
    }
    for (const char* dir : {"build-rel", "build", "."}) {
        const std::string file = std::string(SEASIM_SOURCE_DIR "/") + dir + "/coast_large.obj";
        if (std::FILE* probe = std::fopen(file.c_str(), "r")) {
            std::fclose(probe);
            return file;
        }
    }
    return {};
}

/// The mesh, a fixed seeded set of start/goal pairs far enough apart (both deep enough), and their exact
/// shortest ways.
const Fixture& Scene(int which) {
    static Fixture fixtures[2];
    static bool loaded[2] = {false, false};
    Fixture& f = fixtures[which];
    if (loaded[which]) {
        return f;
    }
    loaded[which] = true;
    Core::ErrorLog::SetEcho(true);
    const std::string file =
        which == 0 ? SEASIM_SOURCE_DIR "/scenes/meshes/harbour_large.obj" : CoastMeshFile();
    const float apart = which == 0 ? 2500.0f : 25000.0f;
    if (file.empty()) {
        f.error = "no coast_large.obj: run `meshgen coast_large build-rel/coast_large.obj`";
        return f;
    }
    f.mesh = NavMesh::LoadObj(file);
    if (!f.mesh) {
        f.error = file + " did not load";
        return f;
    }
    const double residentBefore = ResidentMegabytes();
    const auto tableBegin = std::chrono::steady_clock::now();
    f.tabled = f.mesh->PrepareAgentSize(kWidth, kDepth);
    f.tableMillis =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - tableBegin).count();
    f.tableMegabytes = ResidentMegabytes() - residentBefore;
    Core::EngineRandom::Seed(20261213);
    while (static_cast<int>(f.pairs.size()) < kPairs) {
        Vec3 a;
        Vec3 b;
        f.mesh->GetRandomPointNear(nullptr, 0.0f, a, kDepth);
        f.mesh->GetRandomPointNear(nullptr, 0.0f, b, kDepth);
        if ((a - b).Length() >= apart) {
            f.pairs.emplace_back(a, b);
        }
    }
    NavBench::ShortestWay exact(*f.mesh, kWidth, kDepth);
    for (const auto& [from, to] : f.pairs) {
        f.shortest.push_back(exact.Length(from, to));
    }
    return f;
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

/// One search over the whole way: the flat polygon A*, or the corridor alone (its length is then the line
/// start → crossings → destination).
template <PathFindState (NavMesh::*Search)(Path*) const>
PathFindState Single(const NavMesh& mesh, Path& path, const Vec3& from, const Vec3& to, int& expanded,
                     float& length) {
    path.SetParameters(from, to, nullptr, nullptr, kWidth, 3.0f, kDepth, -1.0f);
    const PathFindState state = (mesh.*Search)(&path);
    expanded += path.GetExpandedNodes();
    length = path.GetLength();
    return state;
}
constexpr auto Flat = Single<&NavMesh::FindPolygonPath>;
constexpr auto Corridor = Single<&NavMesh::FindMainPath>;

using Query = PathFindState (*)(const NavMesh&, Path&, const Vec3&, const Vec3&, int&, float&);

/// Runs one query per iteration over the pair set and reports the median and 99th percentile time (wall
/// and thread CPU), the mean expanded nodes, and the mean and worst length against the exact shortest way.
void RunQueries(benchmark::State& state, Query query, bool measureLength) {
    const Fixture& scene = Scene(static_cast<int>(state.range(0)));
    if (!scene.mesh) {
        state.SkipWithError(scene.error.c_str());
        return;
    }
    Path path;
    std::vector<double> micros;
    std::vector<double> cpuMicros;
    double expandedSum = 0.0;
    double ratioSum = 0.0;
    double ratioMax = 0.0;
    int measured = 0;
    int failures = 0;
    std::size_t next = 0;
    for (auto _ : state) {
        const auto& [from, to] = scene.pairs[next];
        int expanded = 0;
        float length = 0.0f;
        const double cpuBegin = ThreadMicros();
        const auto begin = std::chrono::steady_clock::now();
        const PathFindState result = query(*scene.mesh, path, from, to, expanded, length);
        const auto end = std::chrono::steady_clock::now();
        cpuMicros.push_back(ThreadMicros() - cpuBegin);
        micros.push_back(std::chrono::duration<double, std::micro>(end - begin).count());
        expandedSum += expanded;
        if (result != PathFindState::OK) {
            ++failures;
        } else if (measureLength && scene.shortest[next] > 0.0) {
            const double ratio = length / scene.shortest[next];
            ratioSum += ratio;
            ratioMax = std::max(ratioMax, ratio);
            ++measured;
        }
        next = (next + 1) % scene.pairs.size();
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
        state.counters["length_ratio_mean"] = ratioSum / std::max(1, measured);
        state.counters["length_ratio_max"] = ratioMax;
    }
    state.counters["failures"] = failures;
    state.counters["polygons"] = static_cast<double>(scene.mesh->GetPolygons().size());
    state.counters["table_build_ms"] = scene.tableMillis;
    state.counters["table_mb"] = scene.tableMegabytes;
    state.counters["tabled"] = scene.tabled ? 1 : 0;
}

/// Registers a query on both meshes: `harbourIterations` on the harbour, every pair once on the coastline.
/// (Iterations belong to one registration, so each mesh has its own.)
void Scenes(const char* name, void (*run)(benchmark::State&), int harbourIterations) {
    benchmark::RegisterBenchmark(name, run)
        ->Arg(0)
        ->Iterations(harbourIterations)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(name, run)->Arg(1)->Iterations(kPairs)->Unit(benchmark::kMicrosecond);
}

/// Corridor with start and goal placed, plus the first region's path.
void BM_HierarchicalQuery(benchmark::State& state) {
    RunQueries(state, HierarchicalFirstLeg, false);
}

/// Corridor plus every region's path: the whole way, for length and total effort.
void BM_HierarchicalWholePath(benchmark::State& state) {
    RunQueries(state, Hierarchical, true);
}

void BM_FlatAStar(benchmark::State& state) {
    RunQueries(state, Flat, true);
}

/// Corridor only (what a vessel asks once per goal); its length is the line through its crossings.
void BM_CorridorOnly(benchmark::State& state) {
    RunQueries(state, Corridor, true);
}

/// Rounds over the harbour's 200 pairs: 20 for the query and the corridor, 10 for the whole path, 2 for flat
/// A*; one round on the coastline.
[[maybe_unused]] const bool kRegistered = [] {
    Scenes("BM_HierarchicalQuery", BM_HierarchicalQuery, 4000);
    Scenes("BM_HierarchicalWholePath", BM_HierarchicalWholePath, 2000);
    Scenes("BM_FlatAStar", BM_FlatAStar, 400);
    Scenes("BM_CorridorOnly", BM_CorridorOnly, 4000);
    return true;
}();

/// A goal out of reach: the 250 m wide agent in the harbour basin cannot pass the 200 m entrance to the
/// sea strip. Argument 0: two-level search, 1: flat A*.
void BM_HarbourUnreachable(benchmark::State& state) {
    const Fixture& harbour = Scene(0);
    const Vec3 basin{0.0f, 0.0f, 1000.0f};
    const Vec3 sea{0.0f, 0.0f, -2750.0f};
    Path path;
    PathFindState result = PathFindState::OK;
    std::vector<double> micros;
    std::vector<double> cpuMicros;
    for (auto _ : state) {
        const double cpuBegin = ThreadMicros();
        const auto begin = std::chrono::steady_clock::now();
        path.SetParameters(basin, sea, nullptr, nullptr, 250.0f, 3.0f, 0.0f, -1.0f);
        result =
            state.range(0) == 0 ? harbour.mesh->FindMainPath(&path) : harbour.mesh->FindPolygonPath(&path);
        micros.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - begin).count());
        cpuMicros.push_back(ThreadMicros() - cpuBegin);
    }
    if (result != PathFindState::NotFound) {
        state.SkipWithError("expected NotFound");
    }
    std::sort(micros.begin(), micros.end());
    std::sort(cpuMicros.begin(), cpuMicros.end());
    const std::size_t p99 = std::min(micros.size() - 1, micros.size() * 99 / 100);
    state.counters["median_us"] = micros[micros.size() / 2];
    state.counters["p99_us"] = micros[p99];
    state.counters["cpu_median_us"] = cpuMicros[cpuMicros.size() / 2];
    state.counters["cpu_p99_us"] = cpuMicros[p99];
    state.counters["expanded"] = path.GetExpandedNodes();
    state.counters["polygons"] = static_cast<double>(harbour.mesh->GetPolygons().size());
}
BENCHMARK(BM_HarbourUnreachable)->Arg(0)->Arg(1)->Iterations(2000)->Unit(benchmark::kMicrosecond);

/// The table of ways between entrance edges built a slice per corridor search (a mesh nobody prepared): how
/// many corridor searches of the harbour's pairs it takes, and their CPU time while it is built and after.
void BM_TableSlices(benchmark::State& state) {
    const Fixture& harbour = Scene(0);
    if (!harbour.mesh) {
        state.SkipWithError(harbour.error.c_str());
        return;
    }
    std::vector<double> building;
    std::vector<double> ready;
    for (auto _ : state) {
        building.clear();
        ready.clear();
        auto mesh = NavMesh::LoadObj(SEASIM_SOURCE_DIR "/scenes/meshes/harbour_large.obj");
        Path path;
        for (std::size_t i = 0; ready.size() < harbour.pairs.size(); i = (i + 1) % harbour.pairs.size()) {
            const bool tabled = mesh->IsAgentSizePrepared(kWidth, kDepth);
            path.SetParameters(harbour.pairs[i].first, harbour.pairs[i].second, nullptr, nullptr, kWidth,
                               3.0f, kDepth, -1.0f);
            const double begin = ThreadMicros();
            mesh->FindMainPath(&path);
            (tabled ? ready : building).push_back(ThreadMicros() - begin);
        }
    }
    const double searches = static_cast<double>(building.size());
    state.counters["searches_to_ready"] = searches;
    std::sort(building.begin(), building.end());
    std::sort(ready.begin(), ready.end());
    state.counters["building_cpu_median_us"] = building.empty() ? 0.0 : building[building.size() / 2];
    state.counters["building_cpu_max_us"] = building.empty() ? 0.0 : building.back();
    state.counters["ready_cpu_median_us"] = ready[ready.size() / 2];
}
BENCHMARK(BM_TableSlices)->Iterations(1)->Unit(benchmark::kMillisecond);

/// Not a timing: the pairs whose two-level path is longest against the exact shortest way, with the
/// corridor's own line and the flat search's path beside it (where the length comes from).
void BM_LongestPairs(benchmark::State& state) {
    const Fixture& scene = Scene(static_cast<int>(state.range(0)));
    if (!scene.mesh) {
        state.SkipWithError(scene.error.c_str());
        return;
    }
    struct Row {
        std::size_t pair;
        double whole, corridor, flat;
        std::size_t crossings;
    };
    std::vector<Row> rows;
    for (auto _ : state) {
        rows.clear();
        Path path;
        for (std::size_t i = 0; i < scene.pairs.size(); ++i) {
            const auto& [from, to] = scene.pairs[i];
            int expanded = 0;
            float whole = 0.0f;
            float corridor = 0.0f;
            float flat = 0.0f;
            Corridor(*scene.mesh, path, from, to, expanded, corridor);
            const std::size_t crossings = path.GetNodes().size();
            Hierarchical(*scene.mesh, path, from, to, expanded, whole);
            Flat(*scene.mesh, path, from, to, expanded, flat);
            const double exact = scene.shortest[i];
            rows.push_back({i, whole / exact, corridor / exact, flat / exact, crossings});
        }
    }
    std::sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.whole > b.whole; });
    std::fprintf(stderr, "pair  whole  corridor-line  flat  crossings  (length / exact shortest way)\n");
    for (std::size_t i = 0; i < std::min<std::size_t>(10, rows.size()); ++i) {
        const Row& r = rows[i];
        const auto& [from, to] = scene.pairs[r.pair];
        std::fprintf(stderr, "%4zu  %.3f  %.3f  %.3f  %zu   (%.0f, %.0f) -> (%.0f, %.0f)\n", r.pair, r.whole,
                     r.corridor, r.flat, r.crossings, from.x, from.z, to.x, to.z);
    }
}
BENCHMARK(BM_LongestPairs)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
