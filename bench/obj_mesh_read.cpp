#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>
#include <string>

#include "Core/ObjMeshReader.h"

// A scene loads its meshes before the first frame; the harbour's largest is 600 KB of text.
static void BM_ReadHarbourMesh(benchmark::State& state) {
    std::ifstream in(SEASIM_SOURCE_DIR "/scenes/meshes/harbour_large.obj", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    const std::string content = text.str();
    for (auto _ : state) {
        Core::MeshSource source;
        std::string error;
        benchmark::DoNotOptimize(Core::ObjMeshReader::Parse(content, "harbour_large.obj", source, error));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * content.size()));
}
BENCHMARK(BM_ReadHarbourMesh)->Unit(benchmark::kMillisecond);
