/*
 * Times how fast stored text is imported. The first benchmark fills a vessel configuration manager
 * with extra configurations and exports it once; each iteration then imports that text into a
 * newly keyed manager. The second times a serializer with a single float element reading a block
 * of repeated elements and comments. Both report bytes processed as iterations times text length.
 */
#include <benchmark/benchmark.h>

#include <string>

#include "Core/ErrorLog.h"
#include "aimain/vessels/VesselAgentConfigurationManager.h"
#include "coreframework/serializer/Serializer.h"
#include "coreframework/serializer/TDataChunkValue.h"

// Stored configurations are read when a scene loads; large or hand-edited files must not stall it.
static void BM_ImportConfigurations(benchmark::State& state) {
    Core::ErrorLog::SetEcho(false);
    VesselAgentConfigurationManager source;
    source.InitializeKeys();
    source.CreateDefaultConfigurations();
    // Ids run from 3 up to below the argument, so Arg(3) adds no configuration and Arg(300) adds
    // 297 beside the defaults.
    for (int id = 3; id < state.range(0); ++id) {
        auto* configuration = new AgentConfiguration("Vessel", &source, id);
        // Each added configuration gets its own path find time, so no two hold the same values.
        configuration->SetFloat(VesselKey::PathFindTimeMs, 0.5f + static_cast<float>(id));
        configuration->SetBool(VesselKey::KeepDebugTrail, true);
        source.AddConfiguration(configuration);
    }
    std::string text;
    source.Export(CustomEnums::SerializerFlag_Standard, text, 0);
    for (auto _ : state) {
        VesselAgentConfigurationManager target;
        target.InitializeKeys();
        // Import takes the text by non-const reference, so every iteration copies it first; that
        // copy is inside the timed loop.
        std::string input = text;
        benchmark::DoNotOptimize(target.Import(CustomEnums::SerializerFlag_Standard, input));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ImportConfigurations)->Arg(3)->Arg(300);

// A block of many repeated values: every one is read and cut out, in one pass over the text.
static void BM_ImportManyElements(benchmark::State& state) {
    CoreFramework::TDataChunkValue<float> speed("Speed", 0.0f);
    CoreFramework::Serializer serializer;
    serializer.SetTag("Block");
    serializer.SetWriteTag(true);
    serializer.AddElement(&speed);
    std::string text = "<Block>\n";
    // Each step adds one Speed element and one comment: Arg(100000) makes 100000 of each inside
    // the block.
    for (int i = 0; i < state.range(0); ++i) {
        text += "\t<Speed>12.5</Speed>\n\t<!-- note -->\n";
    }
    text += "</Block>\n";
    for (auto _ : state) {
        std::string input = text;
        benchmark::DoNotOptimize(serializer.Import(CustomEnums::SerializerFlag_Standard, input));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ImportManyElements)->Arg(1000)->Arg(100000);
