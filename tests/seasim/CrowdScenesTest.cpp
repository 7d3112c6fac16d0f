// The crowd scenes: everybody arrives, nobody stays stuck, discs never sit on top of each other;
// the expectations live in each scene and the run's exit code reports them.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "RunnerProcess.h"

namespace {

class CrowdScenes : public ::testing::TestWithParam<const char*> {};

TEST_P(CrowdScenes, MeetTheirExpectations) {
    SeasimTest::ScratchFolder folder(std::string("crowd-") + GetParam());
    const std::string scene = std::string(SEASIM_SOURCE_DIR) + "/scenes/crowd/" + GetParam() + ".json";
    const SeasimTest::RunResult run =
        SeasimTest::RunSeasim(folder.Path(), "'" + scene + "' --quiet --out out");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    const auto summary = nlohmann::json::parse(SeasimTest::ReadFile(folder.Path() / "out/summary.json"));
    ASSERT_EQ(summary["crowds"].size(), 1u);
    const auto& crowd = summary["crowds"][0];
    EXPECT_EQ(crowd["arrivals"], crowd["npcs"]);
    EXPECT_EQ(crowd["stuck"], 0);
    EXPECT_EQ(crowd["resets"], 0);
}

INSTANTIATE_TEST_SUITE_P(Bundled, CrowdScenes, ::testing::Values("crossing", "circle", "door", "corridor"));

}  // namespace
