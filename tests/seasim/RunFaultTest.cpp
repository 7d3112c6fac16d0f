// A fault inside a frame: the run stops there, writes what it gathered (every output whole and
// readable), says in one line where it stopped and exits with code 3.

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <utility>

#include <nlohmann/json.hpp>

#include "Core/CoreEngine.h"
#include "Core/ITrigger.h"
#include "RunnerProcess.h"
#include "ScenarioRunner.h"

namespace {

using nlohmann::json;
using SeasimTest::ReadFile;
using SeasimTest::ScratchFolder;

/// Joins the engine's frame for as long as it lives and throws in its nth frame, as a fault deep
/// inside an agent's update would.
class FaultInFrame : public Core::ITrigger {
public:
    explicit FaultInFrame(
        int frame, std::function<void()> fault = [] { throw std::runtime_error("injected fault"); })
        : _faultFrame(frame), _fault(std::move(fault)) {
        Core::CoreEngine::Instance().RegisterAIMain(this);
    }
    ~FaultInFrame() override { Core::CoreEngine::Instance().UnregisterAIMain(this); }
    FaultInFrame(const FaultInFrame&) = delete;
    FaultInFrame& operator=(const FaultInFrame&) = delete;

    int OnTrigger(int type, void*) override {
        if (type == 1 && ++_frames == _faultFrame) {
            _fault();
        }
        return 0;
    }

private:
    int _faultFrame;
    std::function<void()> _fault;
    int _frames = 0;
};

json ReplayData(const std::filesystem::path& page) {
    const std::string text = ReadFile(page);
    const std::string open = "<script id=\"data\" type=\"application/json\">";
    const std::size_t start = text.find(open);
    if (start == std::string::npos) {
        return json();
    }
    const std::size_t from = start + open.size();
    return json::parse(text.substr(from, text.find("</script>", from) - from), nullptr, false);
}

TEST(RunFault, FaultInAFrameWritesWhatWasGatheredAndExitsWithCode3) {
    ScratchFolder folder("run-fault");
    folder.Write("sea.obj", ReadFile(SeasimTest::DataFile("sea.obj")));
    // 0.1 s frames, a sample a second, 20 s: the 51st frame faults, after 5 s were run.
    const std::string scene = folder.Write("scene.json", ReadFile(SeasimTest::DataFile("basic.json")));
    Seasim::RunOptions options;
    options.scene = scene;
    options.outDir = (folder.Path() / "out").string();
    options.quiet = true;
    options.csvRow = true;

    int exitCode = -1;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    {
        FaultInFrame fault(51);
        exitCode = Seasim::ScenarioRunner::Run(options);
    }
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();

    EXPECT_EQ(exitCode, Seasim::ScenarioRunner::kExitRunFault);
    EXPECT_EQ(err, scene + ": run: the run stopped at 5.000 s of 20.000 s: injected fault\n");
    EXPECT_NE(out.find("\",7,3,"), std::string::npos) << "the sweep's row carries the exit code:\n" << out;

    const std::filesystem::path outDir = folder.Path() / "out";
    // A line that is not JSON throws in JsonLines, which fails the test.
    double lastSample = -1.0;
    std::size_t tankerRecords = 0;
    for (const json& record : SeasimTest::JsonLines(ReadFile(outDir / "trace.jsonl"))) {
        lastSample = std::max(lastSample, record["t"].get<double>());
        tankerRecords += record.value("agent", "") == "tanker";
    }
    EXPECT_DOUBLE_EQ(lastSample, 5.0);
    EXPECT_EQ(tankerRecords, 6u) << "samples at 0, 1, ..., 5 s";

    const std::vector<json> events = SeasimTest::JsonLines(ReadFile(outDir / "events.jsonl"));
    ASSERT_FALSE(events.empty());
    bool orderGiven = false;
    for (const json& record : events) {
        orderGiven = orderGiven || record["type"] == "order";
    }
    EXPECT_TRUE(orderGiven) << "the order due at 5 s was given before the fault";

    const json summary = json::parse(ReadFile(outDir / "summary.json"), nullptr, false);
    ASSERT_FALSE(summary.is_discarded());
    EXPECT_EQ(summary["frames"], 50);
    EXPECT_DOUBLE_EQ(summary["simulated_s"].get<double>(), 5.0);
    EXPECT_EQ(summary["bodies"].size(), 3u) << "player, tanker and swimmer";

    const json replay = ReplayData(outDir / "replay.html");
    ASSERT_TRUE(replay.is_object());
    EXPECT_DOUBLE_EQ(replay["duration"].get<double>(), 5.0);
}

// What escapes a run (a thrown value the frame loop does not know, or running out of memory while
// writing) reaches the program's last resort: one line and the fault's exit code, not an abort.
TEST(RunFault, AnythingEscapingTheRunIsOneLineAndExitCode3) {
    struct ForeignFault {};
    ScratchFolder folder("run-escape");
    folder.Write("sea.obj", ReadFile(SeasimTest::DataFile("sea.obj")));
    const std::string scene = folder.Write("scene.json", ReadFile(SeasimTest::DataFile("basic.json")));
    const std::vector<std::string> arguments = {scene, "--out", (folder.Path() / "out").string(), "--quiet"};

    int exitCode = -1;
    testing::internal::CaptureStderr();
    {
        FaultInFrame fault(51, [] { throw ForeignFault{}; });
        exitCode = Seasim::ScenarioRunner::Main(arguments);
    }
    const std::string err = testing::internal::GetCapturedStderr();

    EXPECT_EQ(exitCode, Seasim::ScenarioRunner::kExitRunFault);
    EXPECT_EQ(err, "seasim: the run stopped on a fault of an unknown kind\n");
}

}  // namespace
