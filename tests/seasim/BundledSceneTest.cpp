// The bundled harbour scene: it loads, every vessel starts and aims at water, and a short run gives
// the same trace byte for byte.

#include <gtest/gtest.h>

#include <regex>

#include "Core/NavMesh.h"
#include "RunnerProcess.h"
#include "SceneReader.h"

namespace {

// The path is built from SEASIM_SOURCE_DIR, so each test here reads the scene where it lies in the
// source tree.
const std::string kBundledScene = std::string(SEASIM_SOURCE_DIR) + "/scenes/harbour/harbour.json";

TEST(BundledScene, EveryStartTrackPointAndGoalLiesOnTheHarbourMesh) {
    Seasim::SceneDescription scene;
    Seasim::SceneError error;
    ASSERT_TRUE(Seasim::SceneReader::ReadFile(kBundledScene, scene, error)) << error.Line();
    // The water; the crowd's meshes (terminal, decks) lie ashore or on ships.
    const Seasim::MeshSpec* water = scene.FindMesh("harbour");
    ASSERT_NE(water, nullptr);
    std::string fault;
    // Only the mesh named "harbour" is loaded, so every position and goal below is tested against
    // that one mesh.
    const std::unique_ptr<Core::NavMesh> mesh = Core::NavMesh::LoadObj(water->resolvedPath, &fault);
    ASSERT_TRUE(mesh) << fault;

    int vessels = 0;
    // A point counts as on water when FindPolygon finds a polygon for it after it is projected to
    // height 0, with -1.0f as the second argument; a null result means off the mesh.
    auto onWater = [&](double x, double z) {
        return mesh->FindPolygon({static_cast<float>(x), 0.0f, static_cast<float>(z)}, -1.0f) != nullptr;
    };
    for (const Seasim::ObjectSpec& object : scene.objects) {
        if (object.kind == Seasim::ObjectKind::Person || object.kind == Seasim::ObjectKind::Object) {
            continue;  // ashore
        }
        // Adding the comparison counts ships only. Other kinds that reach this line, such as
        // buoys, are still checked for water but are not counted.
        vessels += object.kind == Seasim::ObjectKind::Ship;
        EXPECT_TRUE(onWater(object.position[0], object.position[2])) << object.name;
        for (const Seasim::TrackPose& pose : object.track) {
            EXPECT_TRUE(onWater(pose.position[0], pose.position[2])) << object.name << " at " << pose.t;
        }
    }
    // 21 is 20 vessels plus the player's own.
    EXPECT_GE(vessels, 21) << "at least 20 vessels and the player's";

    // The pattern captures three whitespace-free fields. The first and third are read as x and z,
    // and the middle one is not used: "<GlobalGoal>10 0 -5</GlobalGoal>" is tested at (10, -5).
    const std::regex goal(R"(<GlobalGoal>(\S+) (\S+) (\S+)</GlobalGoal>)");
    int goals = 0;
    for (const Seasim::ScriptStep& step : scene.script) {
        // The iterator walks every match in a step's text, so a step holding several goals adds
        // each of them to the count.
        for (auto it = std::sregex_iterator(step.text.begin(), step.text.end(), goal);
             it != std::sregex_iterator(); ++it) {
            ++goals;
            EXPECT_TRUE(onWater(std::stod((*it)[1]), std::stod((*it)[3])))
                << step.importTarget << " " << it->str();
        }
    }
    EXPECT_GE(goals, 40);
}

TEST(BundledScene, ShortRunGivesAByteIdenticalTrace) {
    SeasimTest::ScratchFolder folder("bundled");
    // The scene path is quoted so a source path with spaces stays one argument. Each run appends
    // its own output folder name.
    const std::string arguments = "'" + kBundledScene + "' --duration 20 --quiet --out ";
    const SeasimTest::RunResult first = SeasimTest::RunSeasim(folder.Path(), arguments + "a");
    const SeasimTest::RunResult second = SeasimTest::RunSeasim(folder.Path(), arguments + "b");
    // Exit code 1 is an unmet expectation of the full-length run; 2 would be a faulty scene.
    ASSERT_LE(first.exitCode, 1) << first.err;
    ASSERT_LE(second.exitCode, 1) << second.err;
    const std::string trace = SeasimTest::ReadFile(folder.Path() / "a/trace.jsonl");
    // Without a minimum size, two equally empty traces would pass the comparison below.
    EXPECT_GT(trace.size(), 1000u);
    // Comparing with EXPECT_TRUE keeps a failure from printing both large traces in full.
    EXPECT_TRUE(trace == SeasimTest::ReadFile(folder.Path() / "b/trace.jsonl")) << "traces differ";
    EXPECT_TRUE(SeasimTest::ReadFile(folder.Path() / "a/events.jsonl") ==
                SeasimTest::ReadFile(folder.Path() / "b/events.jsonl"))
        << "events differ";
}

TEST(BundledScene, NoScriptStepFails) {
    SeasimTest::ScratchFolder folder("bundled-script");
    const SeasimTest::RunResult run =
        SeasimTest::RunSeasim(folder.Path(), "'" + kBundledScene + "' --duration 1 --quiet --out out");
    ASSERT_LE(run.exitCode, 1) << run.err;
    // Any mention of "returned" on stderr is taken as a step that reported a failing code.
    EXPECT_EQ(run.err.find("returned"), std::string::npos) << run.err;
}

}  // namespace
