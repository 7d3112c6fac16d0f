// The crowd scenes: everybody arrives, nobody stays stuck, discs never sit on top of each other;
// the expectations live in each scene and the run's exit code reports them.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "RunnerProcess.h"

namespace {

// Parameterised by scene file stem; the four stems are listed in INSTANTIATE_TEST_SUITE_P at the
// end of the file.
class CrowdScenes : public ::testing::TestWithParam<const char*> {};

TEST_P(CrowdScenes, MeetTheirExpectations) {
    SeasimTest::ScratchFolder folder(std::string("crowd-") + GetParam());
    const std::string scene = std::string(SEASIM_SOURCE_DIR) + "/scenes/crowd/" + GetParam() + ".json";
    const SeasimTest::RunResult run =
        SeasimTest::RunSeasim(folder.Path(), "'" + scene + "' --quiet --out out");
    // Exit code 0 means every expectation written in the scene held. The summary checks below
    // repeat the core ones so a failure names the figure.
    EXPECT_EQ(run.exitCode, 0) << run.err;
    const auto summary = nlohmann::json::parse(SeasimTest::ReadFile(folder.Path() / "out/summary.json"));
    // Each of these scenes defines exactly one crowd.
    ASSERT_EQ(summary["crowds"].size(), 1u);
    const auto& crowd = summary["crowds"][0];
    // Arrivals equal to the NPC count means every NPC arrived.
    EXPECT_EQ(crowd["arrivals"], crowd["npcs"]);
    EXPECT_EQ(crowd["stuck"], 0);
    EXPECT_EQ(crowd["resets"], 0);
}

// Each case writes a scene holding one faulty crowd block. The run must exit with 2, and stderr
// must give the file, the JSON path and "expected", e.g. "bad.json: crowds[0].type: expected".
TEST(CrowdBlocks, AFaultyBlockStopsTheRunNamingItsPlace) {
    SeasimTest::ScratchFolder folder("crowd-bad");
    struct Case {
        const char* block;
        const char* path;
    };
    for (const Case& c : {Case{R"({"main": "$c", "type": "Alien"})", "crowds[0].type"},
                          Case{R"({"main": "c"})", "crowds[0].main"},
                          Case{R"({"main": "$c", "people": [{"at": [1, 2]}]})", "crowds[0].people[0].at"},
                          Case{R"({"main": "$c", "parameters": {"walk_speed": "fast"}})",
                               "crowds[0].parameters.walk_speed"}}) {
        // Every case overwrites the same bad.json in the one folder.
        const std::string scene = folder.Write(
            "bad.json", std::string(R"({"format": "seasim-scene/1", "crowds": [)") + c.block + "]}");
        const SeasimTest::RunResult run = SeasimTest::RunSeasim(folder.Path(), "bad.json --quiet --out out");
        EXPECT_EQ(run.exitCode, 2) << c.block;
        EXPECT_NE(run.err.find(std::string("bad.json: ") + c.path + ": expected"), std::string::npos)
            << run.err;
    }
}

INSTANTIATE_TEST_SUITE_P(Bundled, CrowdScenes, ::testing::Values("crossing", "circle", "door", "corridor"));

}  // namespace
