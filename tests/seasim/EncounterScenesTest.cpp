// The encounter scenes: every expectation of each holds (who gives way to whom under which rule, the
// side turned to, no hull overlap, every goal reached, nothing off the mesh).

#include <gtest/gtest.h>

#include <filesystem>

#include "RunnerProcess.h"

namespace {

TEST(EncounterScenes, EveryExpectationHolds) {
    const std::filesystem::path folder = std::filesystem::path(SEASIM_SOURCE_DIR) / "scenes" / "encounters";
    SeasimTest::ScratchFolder scratch("encounter_scenes");
    int scenes = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() != ".json") {
            continue;
        }
        ++scenes;
        const std::string name = entry.path().stem().string();
        std::string arguments = "'";
        arguments += entry.path().string();
        arguments += "' --out " + name + " --quiet";
        const SeasimTest::RunResult run = SeasimTest::RunSeasim(scratch.Path(), arguments);
        EXPECT_EQ(run.exitCode, 0) << name << "\n" << run.err;
    }
    EXPECT_GE(scenes, 12);
}

}  // namespace
