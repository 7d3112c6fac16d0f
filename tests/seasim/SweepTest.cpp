// scripts/sweep runs every scene with every seed through GNU parallel and gathers one CSV row per
// run and a page drawn from them.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <vector>

#include "RunnerProcess.h"

namespace {

using SeasimTest::ReadFile;
using SeasimTest::ScratchFolder;

TEST(Sweep, TwoScenesTimesThreeSeedsGiveOneRowPerRunAndThePage) {
    // A missing job runner skips the test instead of failing it, because the sweep hands every run
    // to GNU parallel.
    if (std::system("command -v parallel >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "GNU parallel is not installed (scripts/setup installs it)";
    }
    ScratchFolder folder("sweep");
    folder.CopyData("basic.json");
    folder.CopyData("sea.obj");
    // failing.json is basic.json with one more expectation, hull_overlaps 5. Every seed of it
    // should then end with exit code 1 and one failed expectation, while basic.json ends with 0
    // and 0.
    nlohmann::json failing = nlohmann::json::parse(ReadFile(folder.Path() / "basic.json"));
    failing["expect"] = {{"hull_overlaps", 5}};
    folder.Write("failing.json", failing.dump());

    // The command runs from inside the scratch folder, so the scene names and the "sw" output
    // folder are relative to it. Both streams go to sweep.out, which is printed if the exit code
    // check fails.
    const std::string command = "cd '" + folder.Path().string() +
                                "' && '" SEASIM_SOURCE_DIR
                                "/scripts/sweep' basic.json failing.json --seeds 3 --jobs 2 --out sw "
                                "--seasim '" SEASIM_BINARY_DIR "/bin/seasim' >sweep.out 2>&1";
    const int status = std::system(command.c_str());
    // WEXITSTATUS takes the shell's exit code out of the wait status that std::system returns.
    EXPECT_EQ(WEXITSTATUS(status), 1) << "a failed run fails the sweep\n"
                                      << ReadFile(folder.Path() / "sweep.out");

    std::istringstream csv(ReadFile(folder.Path() / "sw/sweep.csv"));
    std::string line;
    std::getline(csv, line);
    EXPECT_EQ(line,
              "scene,seed,exit_code,hull_overlaps,closest_approach_m,goals_reached,speed_up,"
              "failed_expectations");
    std::map<std::string, std::vector<std::string>> rows;  // "scene seed" -> exit code, failures
    while (std::getline(csv, line)) {
        std::vector<std::string> fields;
        std::istringstream cells(line);
        // The split on bare commas only holds while no cell contains a comma; the eight-field
        // assertion below catches a row that breaks this.
        for (std::string cell; std::getline(cells, cell, ',');) {
            fields.push_back(cell);
        }
        ASSERT_EQ(fields.size(), 8u) << line;
        // The scene cell keeps its CSV quotes, so keys look like "\"basic.json\" 2". A repeated
        // scene and seed would overwrite its row, so the size check of 6 also proves that all 2 ×
        // 3 runs are distinct.
        rows[fields[0] + " " + fields[1]] = {fields[2], fields[7]};
    }
    ASSERT_EQ(rows.size(), 6u);
    for (const char* seed : {"1", "2", "3"}) {
        EXPECT_EQ(rows["\"basic.json\" " + std::string(seed)], (std::vector<std::string>{"0", "0"}));
        EXPECT_EQ(rows["\"failing.json\" " + std::string(seed)], (std::vector<std::string>{"1", "1"}));
    }
    // The run folder is named after the scene without ".json". It is kept for the failing scene
    // too.
    EXPECT_TRUE(std::filesystem::exists(folder.Path() / "sw/runs/failing/seed-2/summary.json"));

    const std::string page = ReadFile(folder.Path() / "sw/sweep.html");
    // The template's placeholder must be gone, replaced by the CSV rows that the next check finds.
    EXPECT_EQ(page.find("@SWEEP_CSV@"), std::string::npos);
    EXPECT_NE(page.find("\"failing.json\",3,1,"), std::string::npos) << "the page carries the rows";
}

}  // namespace
