// Faulty scene files stop the runner before the first frame with one line naming the file, the
// JSON path and what was expected, and exit code 2.

#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>

#include "RunnerProcess.h"

namespace {

using nlohmann::json;
using SeasimTest::ReadFile;
using SeasimTest::RunSeasim;
using SeasimTest::ScratchFolder;

// One table row: how to produce a faulty scene, and the one-line message the runner must give for
// it.
struct BadSceneCase {
    // Used as the test name suffix and the scratch folder name, so it must be unique and made of
    // letters, digits or underscores.
    const char* name;
    /// Edits the valid test scene; null when sceneText is used instead.
    std::function<void(json&)> edit;
    /// Scene text written as is (for text that is not JSON).
    const char* sceneText;
    /// Content of the mesh file (the valid mesh when null).
    const char* meshText;
    // The JSON path the message must place right after "scene.json: ".
    const char* path;
    // Text that must appear somewhere in the message after "expected ".
    const char* expected;
};

// Returns the text up to the first newline, or all of it when there is none.
std::string Line(const std::string& text) {
    return text.substr(0, text.find('\n'));
}

class BadScene : public ::testing::TestWithParam<BadSceneCase> {};

// Builds the scene text and writes it with a mesh into a fresh scratch folder. It then runs the
// runner there and checks the exit code, that stderr is one line, and that no trace was written.
TEST_P(BadScene, StopsBeforeTheFirstFrameWithOneLineAndExitCode2) {
    const BadSceneCase& c = GetParam();
    ScratchFolder folder(std::string("bad-") + c.name);
    std::string text;
    if (c.sceneText) {
        text = c.sceneText;
    } else {
        // The edits index into basic.json's arrays, so the table depends on its layout: for
        // example, objects[1] has a size and script[3] is the "agent :: add" step.
        json scene = json::parse(ReadFile(SeasimTest::DataFile("basic.json")));
        c.edit(scene);
        text = scene.dump(2);
    }
    folder.Write("scene.json", text);
    // The scene refers to sea.obj, so MalformedMesh's text replaces the mesh while every other
    // case gets the valid copy.
    folder.Write("sea.obj", c.meshText ? c.meshText : ReadFile(SeasimTest::DataFile("sea.obj")));

    const SeasimTest::RunResult result = RunSeasim(folder.Path(), "scene.json --out out --quiet");

    EXPECT_EQ(result.exitCode, 2) << result.err;
    ASSERT_FALSE(result.err.empty());
    // The first newline must be the last character, so stderr holds exactly one line, ending in a
    // newline.
    EXPECT_EQ(result.err.find('\n'), result.err.size() - 1) << "one line expected:\n" << result.err;
    const std::string line = Line(result.err);
    // rfind from position 0 can match only at the start, which makes this a prefix test.
    EXPECT_EQ(line.rfind(std::string("scene.json: ") + c.path + ": expected ", 0), 0u) << line;
    EXPECT_NE(line.find(c.expected), std::string::npos) << line;
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / "out" / "trace.jsonl")) << "nothing may run";
}

const BadSceneCase kBadScenes[] = {
    {"NotJson", nullptr, "{ \"format\": \"seasim-scene/1\", \"objects\": [ }", nullptr, "(document)",
     "JSON text; parse error at line 1"},
    {"WrongFormat", [](json& s) { s["format"] = "seasim-scene/2"; }, nullptr, nullptr, "format",
     "\"seasim-scene/1\""},
    {"MissingField", [](json& s) { s["objects"][1].erase("kind"); }, nullptr, nullptr, "objects[1].kind",
     "a \"kind\" field (it is missing)"},
    {"MistypedField", [](json& s) { s["run"]["dt"] = "fast"; }, nullptr, nullptr, "run.dt",
     "a number (got \"fast\")"},
    {"UnknownKey", [](json& s) { s["objects"][1]["size"]["lenght"] = 3; }, nullptr, nullptr,
     "objects[1].size.lenght", "no such key here"},
    {"ShipWithoutSize", [](json& s) { s["objects"][1].erase("size"); }, nullptr, nullptr, "objects[1].size",
     "a \"size\" field"},
    {"UnknownObjectKind", [](json& s) { s["objects"][2]["kind"] = "raft"; }, nullptr, nullptr,
     "objects[2].kind", "an object kind"},
    {"UnknownCommand", [](json& s) { s["script"][1]["command"] = "navmesh :: put"; }, nullptr, nullptr,
     "script[1].command", "a command display name"},
    {"UnknownLinkName",
     [](json& s) { s["script"][3]["links"]["AIMian"] = s["script"][3]["links"]["AIMain"]; }, nullptr, nullptr,
     "script[3].links.AIMian", "a link of \"agent :: add\""},
    {"UnknownObjectReference", [](json& s) { s["script"][3]["links"]["3DObjectRef"] = "ghost"; }, nullptr,
     nullptr, "script[3].links.3DObjectRef", "no object, mesh or scenario is called \"ghost\""},
    {"UnboundVariable", [](json& s) { s["script"][1]["links"]["AIMain"] = "$nothing"; }, nullptr, nullptr,
     "script[1].links.AIMain", "\"$nothing\" is not bound by an earlier step"},
    {"UnknownEnumerationKey", [](json& s) { s["script"][0]["links"]["AIMainType"] = "Boats"; }, nullptr,
     nullptr, "script[0].links.AIMainType", "an enumeration key: \"Crowd\", \"Vessels\""},
    {"ConstantInAnOutputLink", [](json& s) { s["script"][3]["links"]["AgentRef"] = "tanker"; }, nullptr,
     nullptr, "script[3].links.AgentRef", "a $variable the command writes into"},
    {"VectorOfTwo",
     [](json& s) {
         // The appended step becomes script[6], which shows that basic.json holds six steps; its
         // location has only two numbers.
         s["script"].push_back({{"command", "RAD :: add point to area"},
                                {"links", {{"AIMain", "$vessels"}, {"AreaLocation", {1, 2}}}}});
     },
     nullptr, nullptr, "script[6].links.AreaLocation", "a vector [x, y, z] of three numbers"},
    {"OrderForUnboundAgent", [](json& s) { s["orders"][0]["agent"] = "$ferry"; }, nullptr, nullptr,
     "orders[0].agent", "\"$ferry\" is not bound"},
    {"OrderWithUnknownObject",
     [](json& s) {
         // basic.json has one order, so the pushed one is orders[1], and "x" names no object of
         // the scene.
         s["orders"].push_back({{"at", 1}, {"agent", "$tanker"}, {"order", "FollowObject"}, {"object", "x"}});
     },
     nullptr, nullptr, "orders[1].object", "the name of an object of the scene"},
    {"ExpectationForUnboundAgent",
     [](json& s) {
         // Replaces every expectation with one for a variable that no step binds.
         s["expect"] = {{"goals_reached", {{"$nobody", 1}}}};
     },
     nullptr, nullptr, "expect.goals_reached.$nobody", "\"$nobody\" is not bound"},
    {"MissingMeshFile", [](json& s) { s["meshes"]["sea"]["obj"] = "nowhere.obj"; }, nullptr, nullptr,
     "meshes.sea.obj", "\"nowhere.obj\" is not a readable file"},
    {"MalformedMesh", [](json&) {}, nullptr, "v 0 0 0\nv 1 x 0\n", "meshes.sea.obj",
     "a valid OBJ navigation mesh; "},
    {"TrackGoingBack", [](json& s) { s["objects"][0]["track"][1]["t"] = 0; }, nullptr, nullptr,
     "objects[0].track[1].t", "a time after the previous pose's"},
    {"AnimationCodeOutOfRange",
     [](json& s) {
         // The message allows codes 0 to 5 for whales, so the key "9" lies outside that range.
         s["animations"] = {{"Whale", {{"9", 1.0}}}};
     },
     nullptr, nullptr, "animations.Whale", "animation codes 0 to 5 as keys, not \"9\""},
    {"AnimationOfNoKind",
     [](json& s) {
         s["animations"] = {{"Dolphin", json::object()}};
     },
     nullptr, nullptr, "animations.Dolphin", "no such key here"},
    {"NegativeAnimationDuration",
     [](json& s) {
         // This uses the same kind and code as the seagull entry accepted in the animal scene,
         // only with a negative duration.
         s["animations"] = {{"Seagull", {{"8", -2.0}}}};
     },
     nullptr, nullptr, "animations.Seagull.8", "a number of at least 0"},
};

// Each instance takes its row's name as its test name.
INSTANTIATE_TEST_SUITE_P(Table, BadScene, ::testing::ValuesIn(kBadScenes),
                         [](const ::testing::TestParamInfo<BadSceneCase>& param) {
                             return param.param.name;
                         });

struct BadCommandLineCase {
    const char* arguments;
    int exitCode;
    /// The one line written to stderr.
    const char* line;
};

// Every fault of the command line or its files reads "FILE: where: expected what" and names the
// exit code the usage text documents.
TEST(BadCommandLine, OneLineInOneFormWithTheDocumentedExitCode) {
    // Usage faults exit with 2, while the output folder that cannot be made exits with 1; each
    // message is compared in full.
    const BadCommandLineCase cases[] = {
        {"--fast", 2, "seasim: --fast: expected one of the options that seasim --help lists"},
        {"scene.json --seed 1.5", 2,
         "seasim: --seed: expected an integer from 0 to 4294967295 (got \"1.5\")"},
        {"scene.json --dt", 2, "seasim: --dt: expected a number of seconds after it"},
        {"scene.json other.json", 2,
         "seasim: other.json: expected only one scene file (scene.json came first)"},
        {"none.json --quiet", 2, "none.json: (file): expected a readable scene file; no such file"},
        {". --quiet", 2, ".: (file): expected a readable scene file; it is a folder"},
        {"scene.json --quiet --out scene.json/out", 1,
         "scene.json/out: --out: expected a folder seasim can make and write into; Not a directory"},
    };
    // All cases run in one folder holding a valid scene.json and the sea.obj it refers to.
    ScratchFolder folder("bad-command-line");
    folder.CopyData("basic.json");
    // The cases name the scene scene.json, so the copied data file is renamed.
    std::filesystem::rename(folder.Path() / "basic.json", folder.Path() / "scene.json");
    folder.CopyData("sea.obj");
    for (const BadCommandLineCase& c : cases) {
        const SeasimTest::RunResult result = RunSeasim(folder.Path(), c.arguments);
        EXPECT_EQ(result.exitCode, c.exitCode) << c.arguments;
        EXPECT_EQ(result.err, std::string(c.line) + "\n") << c.arguments;
        // A faulty command line must print nothing on stdout.
        EXPECT_EQ(result.out, "") << c.arguments;
    }
}

TEST(CommandLine, HelpNamesEveryOptionTheExitCodesTheFilesAndTheFormatPage) {
    ScratchFolder folder("help");
    const SeasimTest::RunResult result = RunSeasim(folder.Path(), "--help");
    EXPECT_EQ(result.exitCode, 0);
    // Besides each option and output file, the help must show rows for exit codes 0, 1 and 2,
    // found as each code with two spaces on either side.
    for (const char* part :
         {"--out DIR", "--seed N", "--duration S", "--dt S", "--realtime", "--quiet", "--help", "trace.jsonl",
          "events.jsonl", "summary.json", "replay.html", "docs/scene-format.md", "  0  ", "  1  ", "  2  "}) {
        EXPECT_NE(result.out.find(part), std::string::npos) << part;
    }
}

}  // namespace
