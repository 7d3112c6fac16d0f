#include "ScenarioRunner.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>

#include "AgentEventRecorder.h"
#include "AgentReadout.h"
#include "Channel/EngineInterface.h"
#include "ChannelScript.h"
#include "Core/CoreEngine.h"
#include "Core/EngineClock.h"
#include "Core/EngineRandom.h"
#include "Core/ErrorLog.h"
#include "CustomEnums/VesselClass.h"
#include "EncounterWatcher.h"
#include "EventJournal.h"
#include "JsonText.h"
#include "OrderDispatcher.h"
#include "ProgressBar.h"
#include "ReplayPage.h"
#include "RunRecorder.h"
#include "SceneReader.h"
#include "SceneWorld.h"
#include "SummaryReport.h"
#include "aimain/AIAgentBase.h"
#include "aimain/AIMainBase.h"
#include "aimain/vessels/AIAgentVessel.h"
#include "aimain/vessels/VesselType.h"
#include "coreframework/serializer/Serializer.h"

namespace Seasim {
namespace {

/// Keeps the engine's error log and message line reporting into the journal for the run, and
/// puts them back as they were afterwards.
class LogCapture {
public:
    LogCapture(EventJournal& journal)
        : _echo(Core::ErrorLog::GetEcho()), _messageEcho(globalEngine.ShowDebugMessage.GetEcho()) {
        Core::ErrorLog::SetEcho(false);
        Core::ErrorLog::Clear();
        Core::ErrorLog::SetObserver([&journal, this](const std::string& line) {
            ++_lines;
            EventJournal::Record record = journal.Make("error_log");
            record["line"] = line;
            journal.Add(std::move(record));
        });
        globalEngine.ShowDebugMessage.SetEcho(false);
        globalEngine.ShowDebugMessage.SetObserver([&journal](const std::string& line) {
            EventJournal::Record record = journal.Make("channel_message");
            record["line"] = line;
            journal.Add(std::move(record));
        });
    }
    ~LogCapture() {
        Core::ErrorLog::SetObserver({});
        Core::ErrorLog::SetEcho(_echo);
        globalEngine.ShowDebugMessage.SetObserver({});
        globalEngine.ShowDebugMessage.SetEcho(_messageEcho);
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    long Lines() const { return _lines; }

private:
    bool _echo;
    bool _messageEcho;
    long _lines = 0;
};

/// The ship library describes a ship's class to its vessel agent; scripts have no command for it, so
/// the runner, standing in for the ship library, hands each vessel agent its object's class.
void ApplyVesselClasses(const SceneWorld& world, const std::vector<AIMainBase*>& mains) {
    for (AIMainBase* main : mains) {
        for (unsigned i = 0; i < main->GetAgentsCount(); ++i) {
            auto* vessel = dynamic_cast<AIAgentVessel*>(main->AtAgent(i));
            if (!vessel || !vessel->typeRecord) {
                continue;
            }
            for (const PlacedObject& placed : world.Objects()) {
                if (placed.object != vessel->Get3DObject() || placed.described->vesselClass.empty()) {
                    continue;
                }
                for (int value = 0; value < CustomEnums::kVesselClassCount; ++value) {
                    if (placed.described->vesselClass == CustomEnums::GetVesselClassName(value)) {
                        vessel->typeRecord->SetVesselClass(value);
                    }
                }
            }
        }
    }
}

bool WriteFile(const std::filesystem::path& path, const std::string& content) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
    return static_cast<bool>(out);
}

bool ParseNumber(const std::string& text, double& value) {
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    return !text.empty() && end && *end == '\0' && std::isfinite(value);
}

}  // namespace

const char* ScenarioRunner::Usage() {
    return "usage: seasim [SCENE.json] [--out DIR] [--seed N] [--duration S] [--dt S] [--realtime] "
           "[--quiet]\n"
           "  Runs a scene (the bundled harbour scene when none is named) and writes trace.jsonl,\n"
           "  events.jsonl, summary.json and replay.html into DIR (default out/).\n";
}

std::string ScenarioRunner::DefaultScene() {
    const std::filesystem::path bundled =
        std::filesystem::path(SEASIM_SOURCE_DIR) / "scenes/harbour/harbour.json";
    if (std::filesystem::exists(bundled)) {
        return bundled.string();
    }
    return "scenes/harbour/harbour.json";
}

bool ScenarioRunner::ParseArguments(const std::vector<std::string>& arguments, RunOptions& options,
                                    std::string& message) {
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        auto value = [&](const char* what) -> const std::string* {
            if (i + 1 >= arguments.size()) {
                message = argument + " needs " + what;
                return nullptr;
            }
            return &arguments[++i];
        };
        double number = 0.0;
        if (argument == "--out") {
            const std::string* dir = value("a folder");
            if (!dir) {
                return false;
            }
            options.outDir = *dir;
        } else if (argument == "--seed") {
            const std::string* text = value("a number");
            if (!text || !ParseNumber(*text, number) || number < 0.0 || number > 4294967295.0 ||
                std::floor(number) != number) {
                message = message.empty() ? "--seed needs an integer from 0 to 4294967295" : message;
                return false;
            }
            options.seed = static_cast<std::uint32_t>(number);
        } else if (argument == "--duration" || argument == "--dt") {
            const std::string* text = value("a number of seconds");
            const bool isDt = argument == "--dt";
            if (!text || !ParseNumber(*text, number) ||
                !(isDt ? RunSettings::DtAdmitted(number) : RunSettings::DurationAdmitted(number))) {
                message = message.empty()
                              ? argument + " needs " +
                                    (isDt ? RunSettings::DtBounds() : RunSettings::DurationBounds())
                              : message;
                return false;
            }
            (argument == "--dt" ? options.dt : options.duration) = number;
        } else if (argument == "--realtime") {
            options.realtime = true;
        } else if (argument == "--quiet") {
            options.quiet = true;
        } else if (argument == "--help" || argument == "-h") {
            message = "help";
            return false;
        } else if (!argument.empty() && argument[0] == '-') {
            message = "unknown option " + argument;
            return false;
        } else if (options.scene.empty()) {
            options.scene = argument;
        } else {
            message = "only one scene file, got " + options.scene + " and " + argument;
            return false;
        }
    }
    return true;
}

int ScenarioRunner::Run(const RunOptions& options) {
    SceneDescription scene;
    SceneError error;
    const std::string file = options.scene.empty() ? DefaultScene() : options.scene;
    if (!SceneReader::ReadFile(file, scene, error)) {
        std::fprintf(stderr, "%s\n", error.Line().c_str());
        return kExitBadInput;
    }
    if (options.seed) {
        scene.run.seed = *options.seed;
    }
    if (options.duration) {
        scene.run.duration = *options.duration;
    }
    if (options.dt) {
        scene.run.dt = *options.dt;
    }
    if (options.realtime) {
        scene.run.realtime = true;
    }
    if (const std::string fault = scene.run.CombinedFault(); !fault.empty()) {
        std::fprintf(stderr, "seasim: %s: run settings: expected %s\n", file.c_str(), fault.c_str());
        return kExitBadInput;
    }

    EventJournal journal;
    LogCapture capture(journal);
    Core::EngineClock::SetMode(scene.run.realtime ? Core::EngineClock::Mode::Realtime
                                                  : Core::EngineClock::Mode::Simulated);
    Core::EngineClock::ResetSimulated();
    Core::EngineRandom::Seed(scene.run.seed);

    SceneWorld world;
    if (!world.Build(scene, error)) {
        std::fprintf(stderr, "%s\n", error.Line().c_str());
        return kExitBadInput;
    }
    ChannelScript script(world, journal);
    if (!script.Bind(scene, error)) {
        std::fprintf(stderr, "%s\n", error.Line().c_str());
        return kExitBadInput;
    }
    const std::filesystem::path outDir(options.outDir);
    std::error_code fault;
    std::filesystem::create_directories(outDir, fault);
    if (fault || !std::filesystem::is_directory(outDir)) {
        std::fprintf(stderr, "seasim: cannot create the output folder %s\n", options.outDir.c_str());
        return kExitBadInput;
    }
    // Stored text that is not well formed is kept beside the run's other outputs.
    CoreFramework::Serializer::SetDumpFolder(outDir.string());

    RunFigures figures;
    figures.seed = scene.run.seed;
    figures.dt = scene.run.dt;
    figures.realtime = scene.run.realtime;
    figures.scriptFailures = script.Run();

    AgentReadout readout;
    readout.SetMains(script.LiveMains());
    ApplyVesselClasses(world, readout.Mains());
    AgentEventRecorder agentEvents(world, journal);
    agentEvents.Watch(readout.Mains());
    EncounterWatcher encounters(world, journal);
    RunRecorder recorder(world, journal, readout);
    std::ofstream traceFile(outDir / "trace.jsonl", std::ios::binary | std::ios::trunc);
    recorder.SetTraceOutput(&traceFile);
    recorder.Start();
    OrderDispatcher orders(scene.orders, script, world, journal);
    orders.GiveDue(0.0);
    recorder.Sample(0.0);

    ProgressBar progress(stdout, !options.quiet);
    const double dt = scene.run.dt;
    const long frames = std::max(1L, std::lround(scene.run.duration / dt));
    const float frameStep = static_cast<float>(dt);
    double nextSample = scene.run.sampleEvery;
    const std::int64_t startCounter = Core::EngineClock::RealCounter();
    // A fault inside a frame ends the run there; what was gathered up to it is still written.
    std::string runFault;
    long framesRun = 0;
    try {
        for (long frame = 1; frame <= frames; ++frame) {
            globalEngine.BeginRenderPass();
            const std::int64_t before = Core::EngineClock::RealCounter();
            Core::CoreEngine::Instance().Tick(frameStep);
            const std::int64_t after = Core::EngineClock::RealCounter();
            figures.frameMilliseconds.push_back(static_cast<double>(after - before) * 1000.0 /
                                                static_cast<double>(Core::EngineClock::kFrequency));
            const double t = static_cast<double>(frame) * dt;
            framesRun = frame;
            journal.SetTime(t);
            world.ApplyTracks(t);
            readout.SetMains(script.LiveMains());
            agentEvents.Watch(readout.Mains());
            encounters.Update(readout.Mains());
            recorder.AfterFrame(t, dt);
            if (t >= nextSample - 1e-9 || frame == frames) {
                recorder.Sample(t);
                while (nextSample <= t + 1e-9) {
                    nextSample += scene.run.sampleEvery;
                }
            }
            orders.GiveDue(t);
            progress.Update(t, scene.run.duration);
            if (scene.run.realtime) {
                const double wall = static_cast<double>(Core::EngineClock::RealCounter() - startCounter) /
                                    static_cast<double>(Core::EngineClock::kFrequency);
                if (wall < t) {
                    std::this_thread::sleep_for(std::chrono::duration<double>(t - wall));
                }
            }
        }
    } catch (const std::exception& thrown) {
        runFault = thrown.what();
    }
    progress.Finish();
    figures.frames = framesRun;
    figures.simulatedSeconds = static_cast<double>(framesRun) * dt;
    figures.wallSeconds = static_cast<double>(Core::EngineClock::RealCounter() - startCounter) /
                          static_cast<double>(Core::EngineClock::kFrequency);
    figures.errorLogLines = capture.Lines();

    SummaryReport summary(scene, recorder, journal, figures);
    const std::string replayName =
        scene.name.empty() ? std::filesystem::path(file).stem().string() : scene.name;
    traceFile.close();
    const bool written = static_cast<bool>(traceFile) &&
                         WriteFile(outDir / "events.jsonl", journal.ToJsonLines()) &&
                         WriteFile(outDir / "summary.json", DumpJson(summary.ToJson(), 2) + "\n") &&
                         WriteFile(outDir / "replay.html",
                                   ReplayPage::Html(ReplayPage::Data(replayName, figures.simulatedSeconds,
                                                                     world, recorder, journal)));
    if (!options.quiet) {
        std::printf("%s", summary.Table().c_str());
    }
    if (!written) {
        std::fprintf(stderr, "seasim: could not write the outputs into %s\n", options.outDir.c_str());
        return kExitExpectationFailed;
    }
    if (!runFault.empty()) {
        std::fprintf(stderr, "seasim: the run stopped at %.3f s of %.3f s: %s\n", figures.simulatedSeconds,
                     scene.run.duration, runFault.c_str());
        return kExitRunFault;
    }
    std::map<std::string, std::string> agentNames;
    for (const auto& [variable, goals] : scene.expect.goalsReached) {
        (void)goals;
        agentNames[variable] = "";
    }
    for (const auto& [variable, names] : scene.expect.events) {
        (void)names;
        agentNames[variable] = "";
    }
    for (const auto& [variable, distance] : scene.expect.minDistance) {
        (void)distance;
        agentNames[variable] = "";
    }
    for (auto& [variable, name] : agentNames) {
        name = world.NameOf(dynamic_cast<Core::I3DObject*>(script.GetReference(variable)));
        if (name.empty()) {
            if (auto* agent = dynamic_cast<AIAgentBase*>(script.GetReference(variable))) {
                name = world.NameOf(agent->Get3DObject());
            }
        }
    }
    const std::vector<std::string> failures = summary.CheckExpectations(agentNames);
    for (const std::string& failure : failures) {
        std::fprintf(stderr, "seasim: expectation failed: %s\n", failure.c_str());
    }
    if (!options.quiet) {
        std::printf("replay: %s\n", (outDir / "replay.html").string().c_str());
    }
    return failures.empty() ? kExitDone : kExitExpectationFailed;
}

}  // namespace Seasim
