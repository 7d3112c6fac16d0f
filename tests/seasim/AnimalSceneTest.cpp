// Scenes with whales and seagulls run through the seasim program: a vessel passing whales, and a
// seagull's day around its perch.

#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>
#include <tuple>
#include <vector>

#include "RunnerProcess.h"

namespace {

using nlohmann::json;
using SeasimTest::JsonLines;
using SeasimTest::ReadFile;
using SeasimTest::RunSeasim;
using SeasimTest::ScratchFolder;

// Absolute path of the open-sea mesh under the source folder, so that scenes written into scratch
// folders can still name it.
const std::string kOpenSea = std::string(SEASIM_SOURCE_DIR) + "/scenes/meshes/open_sea.obj";

/// A whale swimming east along z from x0, following one goal far ahead.
json WhaleSteps(const std::string& name, double z, bool ignoreThreats) {
    // Agent XML for one whale: its single global goal is at x = 3000 and y = −10 on the whale's
    // own z line, and IgnoreThreats is written as the text true or false.
    const std::string text = std::string("<AIAgent>\n\t<IgnoreThreats>") +
                             (ignoreThreats ? "true" : "false") +
                             "</IgnoreThreats>\n\t<PathFollower PathState=\"1\" PathFollowMode=\"4\" "
                             "GlobalGoalIterator=\"0\">\n\t\t<GlobalGoal>3000 -10 " +
                             std::to_string(z) + "</GlobalGoal>\n\t</PathFollower>\n</AIAgent>\n";
    // Two script steps: the first adds an agent to "$whales" for the named object and binds "$" +
    // name, and the second imports the XML into that agent.
    return json::array({{{"command", "agent :: add"},
                         {"links", {{"AIMain", "$whales"}, {"3DObjectRef", name}, {"AgentRef", "$" + name}}}},
                        {{"import", "$" + name}, {"text", text}}});
}

// The timing behind the scene: the ship covers 640 + 1280 = 1920 m in 240 s, which is 8 m/s, so it
// reaches z = 0 at 80 s and z = −400 at 130 s. Both whales' start points fit a speed of 1.25 m/s,
// covering 100 m and 162.5 m to x = 0 in those same times.
TEST(AnimalScene, AWhaleFleesAVesselPassingAt100mAndDivesUnlessItIgnoresThreats) {
    ScratchFolder folder("whale_pass");
    // The ship runs south along x = 100 at 8 m/s; each whale swims east and is at x = 0 when the
    // ship crosses its line, 100 m ahead of it: "wary" at t = 80 s, "tame" at t = 130 s.
    json scene = {
        {"format", "seasim-scene/1"},
        {"run", {{"dt", 0.05}, {"duration", 240}, {"seed", 3}, {"sample_every", 1.0}}},
        {"meshes", {{"sea", {{"obj", kOpenSea}}}}},
        {"objects",
         {{{"name", "ship"},
           {"kind", "ship"},
           {"position", {100, 0, 640}},
           {"course_deg", 180},
           {"size", {{"length", 200}, {"width", 30}, {"draught", 10}, {"height", 25}}},
           {"track",
            {{{"t", 0}, {"position", {100, 0, 640}}, {"course_deg", 180}},
             {{"t", 240}, {"position", {100, 0, -1280}}, {"course_deg", 180}}}}},
          {{"name", "wary"}, {"kind", "whale"}, {"position", {-100, -10, 0}}, {"course_deg", 90}},
          {{"name", "tame"}, {"kind", "whale"}, {"position", {-162.5, -10, -400}}, {"course_deg", 90}}}},
        {"script",
         {{{"command", "ai main :: create"}, {"links", {{"AIMainType", "Whales"}, {"AIMain", "$whales"}}}},
          {{"command", "navmesh :: set"}, {"links", {{"AIMain", "$whales"}, {"NavMeshRef", "sea"}}}}}},
        {"expect", {{"error_log_lines", 0}}}};
    // The wary whale on z = 0 reacts to threats, while the tame one on z = −400 ignores them.
    for (const auto& [name, z, ignore] : {std::tuple{"wary", 0.0, false}, std::tuple{"tame", -400.0, true}}) {
        for (const json& step : WhaleSteps(name, z, ignore)) {
            scene["script"].push_back(step);
        }
    }
    folder.Write("scene.json", scene.dump(2));
    const SeasimTest::RunResult result = RunSeasim(folder.Path(), "scene.json --out out --quiet");
    ASSERT_EQ(0, result.exitCode) << result.err;

    // fleeingFrom and fleeingTo stay at −1 until the wary whale flees; highestFleeing starts below
    // any depth and deepestAfter starts at the surface, so max and min replace them.
    double fleeingFrom = -1.0;
    double fleeingTo = -1.0;
    double highestFleeing = -100.0;
    double deepestAfter = 0.0;
    bool tameFled = false;
    for (const json& record : JsonLines(ReadFile(folder.Path() / "out/trace.jsonl"))) {
        if (record["kind"] != "whale") {
            continue;
        }
        EXPECT_TRUE(record.contains("state") && record.contains("animation")) << record.dump();
        const bool fleeing = record.value("state", "") == "Fleeing";
        // The tame whale is checked only for never fleeing.
        if (record["agent"] == "tame") {
            tameFled = tameFled || fleeing;
            continue;
        }
        const double t = record["t"].get<double>();
        const double y = record["y"].get<double>();
        if (fleeing) {
            fleeingFrom = fleeingFrom < 0.0 ? t : fleeingFrom;
            fleeingTo = t;
            highestFleeing = std::max(highestFleeing, y);
        } else if (fleeingTo > 0.0) {
            deepestAfter = std::min(deepestAfter, y);
        }
    }
    // The ship crosses the wary whale's line at 80 s, so fleeing must begin between 60 s and 90 s,
    // around that crossing.
    EXPECT_GT(fleeingFrom, 60.0);
    EXPECT_LT(fleeingFrom, 90.0);
    EXPECT_FALSE(tameFled);
    // Once the ship has passed the whale goes back down to its travelling depth.
    EXPECT_LT(deepestAfter, highestFleeing - 2.0);
    // Below −9 m means the whale is back near the −10 m depth it started at and travels at.
    EXPECT_LT(deepestAfter, -9.0);

    bool toldOfFleeing = false;
    for (const json& record : JsonLines(ReadFile(folder.Path() / "out/events.jsonl"))) {
        // Only the wary whale may announce a change to Fleeing, and at least one such announcement
        // must appear.
        if (record["type"] == "whale_state" && record["to"] == "Fleeing") {
            EXPECT_EQ("wary", record["agent"]);
            toldOfFleeing = true;
        }
    }
    EXPECT_TRUE(toldOfFleeing);
    const std::string page = ReadFile(folder.Path() / "out/replay.html");
    // The replay page must carry the drawing routine for animals.
    EXPECT_NE(std::string::npos, page.find("function drawAnimal"));
}

TEST(AnimalScene, AGullGoesThroughItsWholeDayAroundItsPerch) {
    ScratchFolder folder("gull_day");
    // The post has scenario id 5, the value the gull's Perch names, and stands 4 m tall, which is
    // why a gull standing on it must be at y = 4.
    json scene = {
        {"format", "seasim-scene/1"},
        {"run", {{"dt", 0.05}, {"duration", 600}, {"seed", 5}, {"sample_every", 0.25}}},
        {"meshes", {{"sea", {{"obj", kOpenSea}}}}},
        {"objects",
         {{{"name", "post"},
           {"kind", "buoy"},
           {"position", {0, 0, 0}},
           {"scenario_id", 5},
           {"size", {{"length", 3}, {"width", 3}, {"draught", 2}, {"height", 4}}}},
          {{"name", "gull"}, {"kind", "gull"}, {"position", {100, 0, 30}}}}},
        {"animations", {{"Seagull", {{"8", 2.0}}}}},
        {"script",
         {{{"command", "ai main :: create"}, {"links", {{"AIMainType", "Seagulls"}, {"AIMain", "$gulls"}}}},
          {{"command", "navmesh :: set"}, {"links", {{"AIMain", "$gulls"}, {"NavMeshRef", "sea"}}}},
          {{"command", "scenario :: set"}, {"links", {{"AIMain", "$gulls"}, {"ScenarioRef", "scenario"}}}},
          {{"command", "agent :: add"},
           {"links", {{"AIMain", "$gulls"}, {"3DObjectRef", "gull"}, {"AgentRef", "$gull"}}}},
          {{"import", "$gull"}, {"text", "<AIAgent>\n\t<Perch>5</Perch>\n</AIAgent>\n"}}}},
        {"expect", {{"error_log_lines", 0}}}};
    folder.Write("scene.json", scene.dump(2));
    const SeasimTest::RunResult result = RunSeasim(folder.Path(), "scene.json --out out --quiet");
    ASSERT_EQ(0, result.exitCode) << result.err;

    // water -> take-off -> flight -> landing on the perch -> walking or sitting -> take-off -> flight
    const std::vector<std::vector<std::string>> steps = {
        {"IdleInWater"},     {"FlyUpFromWater"}, {"Fly", "Glide"}, {"Land"},
        {"Walk", "SitIdle"}, {"FlyUp"},          {"Fly", "Glide"}};
    // reached counts the steps matched so far; doneAt is the time of the record that matched the
    // last step.
    std::size_t reached = 0;
    double doneAt = -1.0;
    for (const json& record : JsonLines(ReadFile(folder.Path() / "out/trace.jsonl"))) {
        // Once every step is matched, later records are skipped.
        if (record["agent"] != "gull" || reached == steps.size()) {
            continue;
        }
        const std::string state = record.value("state", "");
        const auto& wanted = steps[reached];
        // A record advances one step only if its state is among the next step's states; other
        // states seen in between are not failures.
        if (std::find(wanted.begin(), wanted.end(), state) != wanted.end()) {
            if (state == "Walk" || state == "SitIdle") {
                // Standing on the post's top, 4 m above the water.
                EXPECT_NEAR(4.0, record["y"].get<double>(), 0.01);
            }
            if (++reached == steps.size()) {
                doneAt = record["t"].get<double>();
            }
        }
    }
    EXPECT_EQ(steps.size(), reached);
    EXPECT_GT(doneAt, 0.0);
    EXPECT_LT(doneAt, 600.0);
    bool summarised = false;
    for (const json& record : JsonLines(ReadFile(folder.Path() / "out/events.jsonl"))) {
        if (record["type"] == "gull_states") {
            summarised = true;
            // The summary event counts how often each state was entered, and it must count at
            // least one landing.
            EXPECT_GT(record["entered"].value("Land", 0), 0);
        }
    }
    EXPECT_TRUE(summarised);
}

}  // namespace
