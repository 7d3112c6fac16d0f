// Hostile inputs found by mutating the bundled scene and mesh: each ends in one clear message and
// exit code 2, or in a clean run whose outputs are whole, never in a crash, a hang or lost outputs.

#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>

#include "RunnerProcess.h"

namespace {

using nlohmann::json;
using SeasimTest::ReadFile;
using SeasimTest::RunSeasim;
using SeasimTest::ScratchFolder;

/// Stands in the dumped scene for a number the JSON library cannot write (1e999).
constexpr double kMarker = 424242.5;

// Dumps the scene with indent 2 and swaps the first occurrence of the marker for the given
// literal. This yields a number such as 1e999 that no double can be dumped as, so the marker must
// appear just once.
std::string ReplaceMarker(const json& scene, const std::string& written) {
    std::string text = scene.dump(2);
    const std::string marker = "424242.5";
    text.replace(text.find(marker), marker.size(), written);
    return text;
}

// Builds depth opens, then "1", then depth closes: Nested("[", "]", 2) gives "[[1]]".
std::string Nested(const std::string& open, const std::string& close, std::size_t depth) {
    std::string text;
    text.reserve(depth * (open.size() + close.size()) + 1);
    for (std::size_t i = 0; i < depth; ++i) {
        text += open;
    }
    text += "1";
    for (std::size_t i = 0; i < depth; ++i) {
        text += close;
    }
    return text;
}

struct ProbeCase {
    const char* name;
    /// Scene text from the valid test scene; may write more files into the folder.
    std::function<std::string(json&, const ScratchFolder&)> prepare;
    // 2 for a scene refused before running, 0 for a run that must finish.
    int exitCode;
    /// For exit code 2: what the one line printed says after the file name; otherwise empty.
    const char* message;
    /// Further checks of a run's outputs in folder/out.
    std::function<void(const std::filesystem::path&)> checkOutputs;
};

/// Names the case in messages (the struct has padding that printing its bytes would read).
void PrintTo(const ProbeCase& c, std::ostream* out) {
    *out << c.name;
}

/// Outputs of a finished run are there and summary.json is JSON (so valid UTF-8).
void OutputsWhole(const std::filesystem::path& out) {
    // Each of the four outputs must exist.
    for (const char* name : {"trace.jsonl", "events.jsonl", "summary.json", "replay.html"}) {
        EXPECT_TRUE(std::filesystem::exists(out / name)) << name;
    }
    // With exceptions off, a parse failure yields a discarded value instead of throwing.
    EXPECT_FALSE(json::parse(ReadFile(out / "summary.json"), nullptr, false).is_discarded());
}

// The literal is split after "\xff" because a hex escape would otherwise swallow the following "a"
// as a further digit. The name is not valid UTF-8, and the configuration's ID is 5.
constexpr const char* kBadName =
    "<AIMainBase>\n\t<AgentConfigurations>\n\t\t<AIAgentConfiguration Name=\"Pl\xff"
    "ayer\" ID=\"5\">\n\t\t</AIAgentConfiguration>\n\t</AgentConfigurations>\n</AIMainBase>\n";

const ProbeCase kProbes[] = {
    {"DeepArrays", [](json&, const ScratchFolder&) { return Nested("[", "]", 200000); }, 2,
     "scene.json: [0][0][0]", nullptr},
    {"DeepObjects",
     [](json&, const ScratchFolder&) { return "{\"name\":" + Nested("{\"a\":", "}", 60000) + "}"; }, 2,
     "scene.json: name.a.a.a", nullptr},
    {"PositionOverflows",
     [](json& s, const ScratchFolder&) {
         // 1e999 exceeds the double range, so the reader must refuse objects[1].position[1]
         // instead of taking infinity.
         s["objects"][1]["position"][1] = kMarker;
         return ReplaceMarker(s, "1e999");
     },
     2, "scene.json: objects[1].position[1]: expected a finite number", nullptr},
    {"DynamicsOverflowNegative",
     [](json& s, const ScratchFolder&) {
         s["objects"][0]["dynamics"]["Damage"] = kMarker;
         return ReplaceMarker(s, "-1e999");
     },
     2, "scene.json: objects[0].dynamics.Damage: expected a finite number", nullptr},
    {"TinyFrameStep",
     [](json& s, const ScratchFolder&) {
         // 1e-9 s lies below the 0.001 s lower bound of the frame step.
         s["run"]["dt"] = 1e-9;
         return s.dump();
     },
     2, "scene.json: run.dt: expected a frame step from 0.001 to 1 s", nullptr},
    {"TinySampleInterval",
     [](json& s, const ScratchFolder&) {
         s["run"]["sample_every"] = 1e-9;
         return s.dump();
     },
     2, "scene.json: run.sample_every: expected a sample interval from 0.001", nullptr},
    {"EndlessDuration",
     [](json& s, const ScratchFolder&) {
         // 1e12 s lies beyond the upper bound, which the command-line test gives as 604800 s.
         s["run"]["duration"] = 1e12;
         return s.dump();
     },
     2, "scene.json: run.duration: expected a duration above 0 and at most", nullptr},
    {"TooManyFrames",
     [](json& s, const ScratchFolder&) {
         // Each value is allowed alone, but 500000 s at 0.001 s is 5e8 frames, above the 1e7
         // limit.
         s["run"]["dt"] = 0.001;
         s["run"]["duration"] = 500000;
         return s.dump();
     },
     2, "scene.json: run: expected at most 10000000 frames", nullptr},
    {"FarMeshVertex",
     [](json& s, const ScratchFolder& folder) {
         std::string mesh = ReadFile(SeasimTest::DataFile("sea.obj"));
         mesh.replace(mesh.find("v 150 0 -150"), 12, "v 1e7 0 -150");
         folder.Write("sea.obj", mesh);
         return s.dump();
     },
     2, "sea.obj:5: coordinate '1e7' is beyond 100000 m from the origin", nullptr},
    {"ThousandsOfShipsStacked",
     [](json& s, const ScratchFolder&) {
         // 2000 ships of 2 m by 1 m are laid 3 m apart in 90 columns from -140. i = 91, for
         // example, sits at (-137, -137). The run lasts 2 s and must still write whole outputs.
         s["run"]["duration"] = 2;
         for (int i = 0; i < 2000; ++i) {
             s["objects"].push_back({{"name", "extra" + std::to_string(i)},
                                     {"kind", "ship"},
                                     {"position", {-140 + 3 * (i % 90), 0, -140 + 3 * (i / 90)}},
                                     {"size", {{"length", 2}, {"width", 1}, {"draught", 1}, {"height", 1}}}});
         }
         return s.dump();
     },
     0, "", OutputsWhole},
    {"StoredNameNotUtf8",
     [](json& s, const ScratchFolder& folder) {
         folder.Write("states.txt", kBadName);
         // The import is inserted after the first step, so later steps move up by one. Index 4
         // counts that shift, and its TypeData 5 is the ID written in kBadName.
         s["script"].insert(s["script"].begin() + 1,
                            json::object({{"import", "$vessels"}, {"text_file", "states.txt"}}));
         s["script"][4]["links"]["TypeData"] = 5;
         return s.dump();
     },
     0, "",
     [](const std::filesystem::path& out) {
         OutputsWhole(out);
         // The bad byte must come out as the UTF-8 bytes of the replacement character, U+FFFD. The
         // literal is split before "ayer" for the same hex-escape reason as kBadName.
         EXPECT_NE(ReadFile(out / "summary.json")
                       .find("Pl\xef\xbf\xbd"
                             "ayer"),
                   std::string::npos);
     }},
    {"MeshGroupNotUtf8",
     [](json& s, const ScratchFolder& folder) {
         // A first line with a group name holding a non-UTF-8 byte. It moves every later mesh line
         // down by one.
         folder.Write("sea.obj", "g open\xfe sea\n" + ReadFile(SeasimTest::DataFile("sea.obj")));
         return s.dump();
     },
     0, "", OutputsWhole},
    {"TrackBeyondDoubles",
     [](json& s, const ScratchFolder&) {
         // The two poses lie at opposite ends of the double range. Their difference, about 2e308,
         // exceeds the largest double, so interpolated samples are not finite and must show as
         // null in the trace.
         s["objects"][4]["track"][1]["position"] = {1e308, 0, -1e308};
         s["objects"][4]["track"][0]["position"] = {-1e308, 0, 1e308};
         return s.dump();
     },
     0, "",
     [](const std::filesystem::path& out) {
         OutputsWhole(out);
         const json summary = json::parse(ReadFile(out / "summary.json"));
         EXPECT_GT(summary["non_finite_samples"].get<long>(), 0);
         EXPECT_NE(ReadFile(out / "trace.jsonl").find("null"), std::string::npos) << "not a silent 0";
         EXPECT_NE(ReadFile(out / "events.jsonl").find("not finite in the trace of swimmer"),
                   std::string::npos);
     }},
    {"InvalidStoredStructureDumpsIntoOut",
     [](json& s, const ScratchFolder&) {
         // <Box> is never closed, so the imported structure is invalid.
         s["script"].push_back(
             json::object({{"import", "$tanker"},
                           {"text", "<AIAgent>\n<Box>\n<PreferredSpeed>3</PreferredSpeed>\n</AIAgent>\n"}}));
         return s.dump();
     },
     0, "",
     [](const std::filesystem::path& out) {
         OutputsWhole(out);
         // Exactly one file with "InvalidDataStructure" in its name must land in out, and none in
         // the run's working folder above it.
         int dumps = 0;
         for (const auto& entry : std::filesystem::directory_iterator(out)) {
             dumps += entry.path().filename().string().find("InvalidDataStructure") != std::string::npos;
         }
         EXPECT_EQ(dumps, 1);
         for (const auto& entry : std::filesystem::directory_iterator(out.parent_path())) {
             EXPECT_EQ(entry.path().filename().string().find("InvalidDataStructure"), std::string::npos);
         }
     }},
};

class ProbeInput : public ::testing::TestWithParam<ProbeCase> {};

TEST_P(ProbeInput, EndsInOneMessageOrACleanRun) {
    const ProbeCase& c = GetParam();
    // The mesh is written before prepare runs, so a case that writes its own sea.obj replaces it.
    ScratchFolder folder(std::string("probe-") + c.name);
    folder.Write("sea.obj", ReadFile(SeasimTest::DataFile("sea.obj")));
    json scene = json::parse(ReadFile(SeasimTest::DataFile("basic.json")));
    folder.Write("scene.json", c.prepare(scene, folder));

    const SeasimTest::RunResult result = RunSeasim(folder.Path(), "scene.json --out out --quiet");

    EXPECT_EQ(result.exitCode, c.exitCode) << result.err;
    if (c.exitCode == 2) {
        // The first newline must be the last character, so stderr holds exactly one line.
        EXPECT_EQ(result.err.find('\n'), result.err.size() - 1) << "one line expected:\n" << result.err;
        // rfind at position 0 checks that stderr starts with "scene.json: ".
        EXPECT_EQ(result.err.rfind("scene.json: ", 0), 0u) << result.err;
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
        // The absence of a trace shows the refusal came before the run.
        EXPECT_FALSE(std::filesystem::exists(folder.Path() / "out" / "trace.jsonl")) << "nothing may run";
    }
    if (c.checkOutputs) {
        c.checkOutputs(folder.Path() / "out");
    }
}

// Each case name becomes the test's name, so names must be valid identifiers such as "DeepArrays".
INSTANTIATE_TEST_SUITE_P(Table, ProbeInput, ::testing::ValuesIn(kProbes),
                         [](const ::testing::TestParamInfo<ProbeCase>& param) { return param.param.name; });

// Flag errors name the flag rather than the file. The frame limit still names "scene.json: run":
// 600000 s passes the 604800 s bound, but at 0.001 s it gives 6e8 frames.
TEST(ProbeCommandLine, FrameStepAndDurationHaveBoundsWithReasons) {
    ScratchFolder folder("probe-command-line");
    folder.Write("sea.obj", ReadFile(SeasimTest::DataFile("sea.obj")));
    folder.Write("scene.json", ReadFile(SeasimTest::DataFile("basic.json")));
    const struct {
        const char* arguments;
        const char* message;
    } cases[] = {
        {"--dt 1e-9", "--dt: expected a frame step from 0.001 to 1 s"},
        {"--duration 1e99", "--duration: expected a duration above 0 and at most 604800 s"},
        {"--dt 0.001 --duration 600000", "scene.json: run: expected at most 10000000 frames"},
    };
    for (const auto& c : cases) {
        const SeasimTest::RunResult result =
            RunSeasim(folder.Path(), std::string("scene.json --out out --quiet ") + c.arguments);
        EXPECT_EQ(result.exitCode, 2) << c.arguments;
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    }
}

}  // namespace

TEST(ProbeLongRun, TraceIsWholeAndTheReplayKeepsABoundedNumberOfSamples) {
    ScratchFolder folder("probe-long-run");
    folder.Write("sea.obj", ReadFile(SeasimTest::DataFile("sea.obj")));
    json scene = json::parse(ReadFile(SeasimTest::DataFile("basic.json")));
    // 4,001 samples a body: past the replay's 3,600, so its samples are thinned to every second one.
    scene["run"]["duration"] = 400;
    scene["run"]["sample_every"] = 0.1;
    folder.Write("scene.json", scene.dump());

    ASSERT_EQ(RunSeasim(folder.Path(), "scene.json --out out --quiet").exitCode, 0);

    const std::string trace = ReadFile(folder.Path() / "out/trace.jsonl");
    std::size_t tankerRecords = 0;
    // Each occurrence of the tanker's agent field counts as one trace record.
    for (std::size_t at = trace.find("\"agent\":\"tanker\""); at != std::string::npos;
         at = trace.find("\"agent\":\"tanker\"", at + 1)) {
        ++tankerRecords;
    }
    EXPECT_EQ(tankerRecords, 4001u);

    const std::string page = ReadFile(folder.Path() / "out/replay.html");
    const std::string open = "<script id=\"data\" type=\"application/json\">";
    const std::size_t start = page.find(open) + open.size();
    const json data = json::parse(page.substr(start, page.find("</script>", start) - start));
    for (const json& body : data["bodies"]) {
        // Keeping every second sample of 4001 (indices 0, 2 to 4000) leaves 2001. The second one
        // kept is index 2, at t 0.2.
        EXPECT_EQ(body["samples"].size(), 2001u) << body["name"];
        EXPECT_EQ(body["samples"][1][0].get<double>(), 0.2) << "every second sample from the first";
    }
}
