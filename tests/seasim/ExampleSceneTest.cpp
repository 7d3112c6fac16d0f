// The example scenes under scenes/examples run without a failed expectation, and the scene-format
// page shows them as they stand.

#include <gtest/gtest.h>

#include <filesystem>

#include "RunnerProcess.h"

namespace {

const std::filesystem::path kSource(SEASIM_SOURCE_DIR);

// Each .json in scenes/examples runs in its own scratch folder. It must exit with 0 and write
// nothing at all to stderr.
TEST(ExampleScenes, EveryExampleMeetsItsExpectations) {
    int examples = 0;
    for (const auto& entry : std::filesystem::directory_iterator(kSource / "scenes/examples")) {
        if (entry.path().extension() != ".json") {
            continue;
        }
        ++examples;
        SeasimTest::ScratchFolder folder("example-" + entry.path().stem().string());
        std::string arguments = "'";
        arguments += entry.path().string();
        arguments += "' --quiet --out out";
        const SeasimTest::RunResult run = SeasimTest::RunSeasim(folder.Path(), arguments);
        EXPECT_EQ(run.exitCode, 0) << entry.path() << "\n" << run.err;
        EXPECT_EQ(run.err, "") << entry.path();
    }
    // Requiring one example keeps an empty folder from passing with no runs.
    EXPECT_GE(examples, 1);
}

TEST(ExampleScenes, TheFormatPageShowsTheTwoShipsExampleAsItStands) {
    const std::string page = SeasimTest::ReadFile(kSource / "docs/scene-format.md");
    const std::string fence = "```json\n";
    const std::size_t start = page.find(fence);
    ASSERT_NE(start, std::string::npos);
    // The search starts after the opening fence, so it finds the closing one.
    const std::size_t end = page.find("```", start + fence.size());
    ASSERT_NE(end, std::string::npos);
    // The block's text runs from just after the fence's newline to just before the closing ```.
    // The example file must therefore match it byte for byte, including its final newline.
    EXPECT_EQ(page.substr(start + fence.size(), end - start - fence.size()),
              SeasimTest::ReadFile(kSource / "scenes/examples/two-ships.json"));
}

}  // namespace
