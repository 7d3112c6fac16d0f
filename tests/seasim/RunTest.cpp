// Runs of small scenes through the seasim program: outputs, tracks, script results, expectations,
// overrides and byte-identical traces.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include <nlohmann/json.hpp>
#include <sstream>
#include <vector>

#include "RunnerProcess.h"

namespace {

using nlohmann::json;
using SeasimTest::JsonLines;
using SeasimTest::ReadFile;
using SeasimTest::RunSeasim;
using SeasimTest::ScratchFolder;

/// The test basin with an edit applied, written with its mesh into the folder.
void WriteScene(const ScratchFolder& folder, const std::function<void(json&)>& edit = {}) {
    // The throwing parse makes a broken data file fail the test at once rather than passing an
    // empty scene to the edit.
    json scene = json::parse(ReadFile(SeasimTest::DataFile("basic.json")));
    // Tests that take the default pass an empty std::function, and calling that would throw
    // bad_function_call.
    if (edit) {
        edit(scene);
    }
    folder.Write("scene.json", scene.dump(2));
    // Copies the mesh file next to the scene, since the program runs from this folder.
    folder.CopyData("sea.obj");
}

TEST(Run, WritesTraceEventsSummaryAndReplay) {
    ScratchFolder folder("outputs");
    WriteScene(folder);
    const SeasimTest::RunResult result = RunSeasim(folder.Path(), "scene.json --out out");
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_TRUE(result.err.empty()) << result.err;
    // The replay page is named once, last, as an absolute path a terminal can open.
    const std::string replayLine =
        "replay: " + (folder.Path() / "out/replay.html").string() + " (open it in any browser)\n";
    // The tail is compared: min keeps substr from starting past the end when the output is shorter
    // than the expected line, so a short output fails the comparison instead of throwing.
    EXPECT_EQ(result.out.substr(result.out.size() - std::min(result.out.size(), replayLine.size())),
              replayLine);
    // The first occurrence of the word "replay" has to be the final "replay: " line, so the word
    // appears nowhere earlier in the output.
    EXPECT_EQ(result.out.find("replay"), result.out.rfind("replay: ")) << result.out;

    // Three moving bodies (two ships and the swimmer), sampled at 0, 1, ... 20 s.
    const std::vector<json> trace = JsonLines(ReadFile(folder.Path() / "out/trace.jsonl"));
    // Three bodies, each sampled at 0 through 20 s inclusive: 3 × 21 = 63 records.
    ASSERT_EQ(trace.size(), 3u * 21u);
    const auto halfway = std::find_if(trace.begin(), trace.end(), [](const json& record) {
        return record["agent"] == "player" && record["t"] == 10.0;
    });
    ASSERT_NE(halfway, trace.end()) << "no sample of the player at 10 s";
    // Halfway along its scripted track from x = -100 to x = 100, facing +x (course 90).
    EXPECT_NEAR((*halfway)["x"].get<double>(), 0.0, 1e-6);
    EXPECT_NEAR((*halfway)["heading"][0].get<double>(), 1.0, 1e-6);
    EXPECT_NEAR((*halfway)["speed"].get<double>(), 10.0, 1e-6);
    const auto tankerSamples = std::count_if(trace.begin(), trace.end(),
                                             [](const json& record) { return record["agent"] == "tanker"; });
    EXPECT_EQ(tankerSamples, 21);
    for (const json& record : trace) {
        if (record["agent"] == "tanker") {
            EXPECT_TRUE(record.contains("target_speed")) << "the tanker is an agent with a control";
        }
    }

    const std::vector<json> events = JsonLines(ReadFile(folder.Path() / "out/events.jsonl"));
    int scriptSteps = 0, logs = 0, orders = 0;
    for (const json& event : events) {
        // Each json comparison yields a bool, which counts as 0 or 1.
        scriptSteps += event["type"] == "script";
        logs += event["type"] == "log" && event["text"] == "script done";
        // Only an order given at exactly t = 5 counts.
        orders += event["type"] == "order" && event["t"] == 5.0;
    }
    EXPECT_EQ(scriptSteps, 5);
    EXPECT_EQ(logs, 1);
    EXPECT_EQ(orders, 1);

    const json summary = json::parse(ReadFile(folder.Path() / "out/summary.json"));
    // 20 s of 0.1 s frames gives 200.
    EXPECT_EQ(summary["frames"], 200);
    EXPECT_EQ(summary["hull_overlaps"], 0);
    EXPECT_EQ(summary["script_failures"], 0);
    // The first body is the player, and its track from x = -100 to x = 100 is 200 m long.
    EXPECT_NEAR(summary["bodies"][0]["distance_m"].get<double>(), 200.0, 1e-6);
    EXPECT_EQ(summary["bodies"][1]["agent"], true);

    const std::string replay = ReadFile(folder.Path() / "out/replay.html");
    EXPECT_NE(replay.find("document.title = \"replay ready: \""), std::string::npos);
    EXPECT_NE(replay.find("\"name\":\"tanker\""), std::string::npos);
    EXPECT_EQ(replay.find("http"), std::string::npos) << "the page must not reach the network";
}

TEST(Run, SameSceneAndSeedGiveByteIdenticalTraceAndEvents) {
    ScratchFolder folder("twice");
    WriteScene(folder);
    // Both runs use the same folder and write to different output folders, so only the run itself
    // can make the files differ.
    ASSERT_EQ(RunSeasim(folder.Path(), "scene.json --out a --quiet").exitCode, 0);
    ASSERT_EQ(RunSeasim(folder.Path(), "scene.json --out b --quiet").exitCode, 0);
    const std::string first = ReadFile(folder.Path() / "a/trace.jsonl");
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first, ReadFile(folder.Path() / "b/trace.jsonl"));
    EXPECT_EQ(ReadFile(folder.Path() / "a/events.jsonl"), ReadFile(folder.Path() / "b/events.jsonl"));
}

TEST(Run, FailingScriptStepsAreReportedAndTheRunGoesOn) {
    ScratchFolder folder("script-failure");
    // The agent is added before the main has a mesh: the command refuses with 1.
    WriteScene(folder, [](json& s) { std::swap(s["script"][1], s["script"][3]); });
    const SeasimTest::RunResult result = RunSeasim(folder.Path(), "scene.json --out out --quiet");
    EXPECT_EQ(result.exitCode, 0);
    // rfind with position 0 is a starts-with check: the error output must open with this step's
    // message.
    EXPECT_EQ(result.err.rfind("scene.json: script[1]: expected \"agent :: add\" {", 0), 0u) << result.err;
    EXPECT_NE(result.err.find("to answer 0; it returned 1\n"), std::string::npos) << result.err;
    bool recorded = false;
    for (const json& event : JsonLines(ReadFile(folder.Path() / "out/events.jsonl"))) {
        recorded =
            recorded || (event["type"] == "script" && event["step"] == "script[1]" && event["code"] == 1);
    }
    EXPECT_TRUE(recorded);
    // A trace that is not empty shows the run went on past the refused step.
    EXPECT_FALSE(ReadFile(folder.Path() / "out/trace.jsonl").empty());
}

TEST(Run, HullOverlapsAreCountedAndUnmetExpectationsExitWith1) {
    ScratchFolder folder("overlap");
    // The tanker sits on the player's track: the player sails through it once.
    WriteScene(folder, [](json& s) {
        s["objects"][1]["position"] = {0, 0, 0};
        // Both expectations fail here, one on the overlap count and one on the 5 m distance, so
        // the run exits with 1.
        s["expect"] = {{"hull_overlaps", 0}, {"min_distance", {{"$tanker", 5.0}}}};
    });
    const SeasimTest::RunResult result = RunSeasim(folder.Path(), "scene.json --out out");
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find("scene.json: expect.hull_overlaps: 0 expected, 1 counted"), std::string::npos)
        << result.err;
    EXPECT_NE(result.err.find("expect.min_distance.$tanker"), std::string::npos) << result.err;
    const json summary = json::parse(ReadFile(folder.Path() / "out/summary.json"));
    EXPECT_EQ(summary["hull_overlaps"], 1);
    // At 10 m/s the player's 20 m length crosses the tanker's 12 m beam: the hulls
    // overlap while the centres are less than 16 m apart, from 8.4 s to 11.6 s.
    ASSERT_EQ(summary["overlaps"].size(), 1u);
    const json& overlap = summary["overlaps"][0];
    EXPECT_EQ(overlap["vessels"], json({"player", "tanker"}));
    // The tolerance leaves room for the 0.1 s frame step when the overlap start is detected; the
    // duration gets two frames' slack because both of its ends are rounded this way.
    EXPECT_NEAR(overlap["from_s"].get<double>(), 8.4, 0.11);
    EXPECT_NEAR(overlap["duration_s"].get<double>(), 3.2, 0.21);
    EXPECT_EQ(overlap["until_the_end"], false);
    EXPECT_NE(result.out.find("hull overlap player / tanker from 8."), std::string::npos) << result.out;

    // The replay page rings the pair for the whole overlap and plots their distance, closest at 0.
    const std::string page = ReadFile(folder.Path() / "out/replay.html");
    const std::string open = "<script id=\"data\" type=\"application/json\">";
    // The replay data is the JSON between the data script tag and the next closing script tag.
    const std::size_t start = page.find(open) + open.size();
    const json data = json::parse(page.substr(start, page.find("</script>", start) - start));
    ASSERT_EQ(data["overlaps"].size(), 1u);
    EXPECT_EQ(data["overlaps"][0]["from"], overlap["from_s"]);
    EXPECT_EQ(data["overlaps"][0]["to"], overlap["to_s"]);
    ASSERT_GE(data["pairs"].size(), 1u);
    EXPECT_EQ(data["pairs"][0]["vessels"], json({"player", "tanker"}));
    EXPECT_EQ(data["pairs"][0]["gaps"].size(), 21u) << "one distance per trace sample";
    // Samples fall on whole seconds, so of those inside 8.4 to 11.6 s (9, 10 and 11 s) the first,
    // at 9 s, is reported with a gap of 0.
    EXPECT_EQ(data["pairs"][0]["closest"][1], 0.0);
    EXPECT_EQ(data["pairs"][0]["closest"][0], 9.0) << "the first sample inside the overlap";

    // The table's columns line up: each row's closest vessel starts under the "to" heading.
    std::istringstream table(result.out);
    std::string line;
    // The second line of the output carries the table's headings.
    std::getline(table, line);
    std::getline(table, line);
    const std::size_t column = line.find("  to  ") + 2;
    // The arithmetic wraps in size_t, so a missing "  to  " heading gives npos + 2, and comparing
    // against that value detects it.
    ASSERT_NE(column, std::string::npos + 2) << line;
    for (const char* row : {"player ", "tanker "}) {
        // The leading newline matches the name only at the start of a row.
        const std::size_t at = result.out.find(std::string("\n") + row);
        ASSERT_NE(at, std::string::npos) << row;
        // For the last line, find returns npos and substr then runs to the end of the output.
        const std::string text = result.out.substr(at + 1, result.out.find('\n', at + 1) - at - 1);
        // Each row names the other vessel of the pair as its closest one.
        EXPECT_EQ(text.substr(column, 6), std::string(row) == "player " ? "tanker" : "player") << text;
    }
}

TEST(Run, EveryArrivalCountsAlsoWhenTheGoalIndexStaysPut) {
    ScratchFolder folder("goals");
    // "BackAndForth" over two goals: after the first arrival the goal index stays 1, the list reversed
    // under it at each end.
    WriteScene(folder, [](json& s) {
        // 150 s at 5 m/s leaves room for several legs between goals 160 m apart.
        s["run"]["duration"] = 150;
        s["objects"][1]["size"] = {{"length", 20}, {"width", 6}, {"draught", 2}, {"height", 5}};
        // Inserted as the fifth script step, this gives the tanker a path follower over two goals
        // at 5 m/s.
        s["script"].insert(
            s["script"].begin() + 4,
            json{{"import", "$tanker"},
                 {"text",
                  "<AIAgent>\n<PreferredSpeed>5</PreferredSpeed>\n<CurrentSpeed>5</CurrentSpeed>\n"
                  "<PathFollower PathState=\"1\" PathFollowMode=\"2\" GlobalGoalIterator=\"0\">\n"
                  "<GlobalGoal>0 0 80</GlobalGoal>\n<GlobalGoal>0 0 -80</GlobalGoal>\n"
                  "</PathFollower>\n<CommandHandler HelperObjectID=\"-1\" CurrentCommand=\"2\">\n"
                  "</CommandHandler>\n</AIAgent>\n"}});
        s["orders"] = json::array();
        // Three arrivals are expected; the exit code 0 checked below requires that this
        // expectation is met.
        s["expect"] = {{"goals_reached", {{"$tanker", 3}}}};
    });
    const SeasimTest::RunResult result = RunSeasim(folder.Path(), "scene.json --out out --quiet");
    EXPECT_EQ(result.exitCode, 0) << result.err;
    std::vector<int> arrivals;
    for (const json& event : JsonLines(ReadFile(folder.Path() / "out/events.jsonl"))) {
        if (event["type"] == "goal_reached" && event["agent"] == "tanker") {
            arrivals.push_back(event["goal"].get<int>());
        }
    }
    // Out to the second goal, back to the first and out again: one event per arrival.
    EXPECT_EQ(arrivals, (std::vector<int>{0, 1, 1}));
}

TEST(Run, CommandLineOverridesTheSceneSettings) {
    ScratchFolder folder("overrides");
    WriteScene(folder);
    // The 5 s duration at 0.5 s frames gives the 10 frames checked below, and the seed comes
    // through to the summary unchanged.
    ASSERT_EQ(
        RunSeasim(folder.Path(), "scene.json --out out --quiet --duration 5 --dt 0.5 --seed 3").exitCode, 0);
    const json summary = json::parse(ReadFile(folder.Path() / "out/summary.json"));
    EXPECT_EQ(summary["frames"], 10);
    EXPECT_EQ(summary["seed"], 3);
    EXPECT_EQ(summary["dt"], 0.5);
}

TEST(Run, ProgressIsSilentWhenStdoutIsNoTerminal) {
    ScratchFolder folder("silent");
    WriteScene(folder);
    // RunSeasim sends stdout to a file, so the program sees no terminal there.
    const SeasimTest::RunResult result = RunSeasim(folder.Path(), "scene.json --out out");
    ASSERT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.out.find('\r'), std::string::npos) << "no progress bar into a file";
    // This run writes into the same out folder as the first one.
    const SeasimTest::RunResult quiet = RunSeasim(folder.Path(), "scene.json --out out --quiet");
    EXPECT_TRUE(quiet.out.empty()) << quiet.out;
}

}  // namespace
