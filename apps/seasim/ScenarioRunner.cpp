/*
 * Drives one seasim run from command line to exit code. ParseArguments fills RunOptions. Run then
 * reads the scene, lets the command line override its run settings, starts the engine clock and
 * random generator, builds the world and binds and runs the script. It sets up the watchers, the
 * recorder and the order dispatcher in a fixed order before RunFrames steps the frames. Afterwards
 * WriteOutputs writes the four output files, the summary table is printed and FailedExpectations
 * checks the scene's expectations. Throughout, LogCapture turns the engine's log lines into
 * journal records beside script results and events.
 */
#include "ScenarioRunner.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <thread>
#include <utility>

#include "AgentEventRecorder.h"
#include "AgentReadout.h"
#include "AnimalEventRecorder.h"
#include "AnimalScene.h"
#include "Channel/EngineInterface.h"
#include "ChannelScript.h"
#include "Core/CoreEngine.h"
#include "Core/EngineClock.h"
#include "Core/EngineRandom.h"
#include "Core/ErrorLog.h"
#include "CrowdReadout.h"
#include "CrowdScene.h"
#include "CustomEnums/VesselClass.h"
#include "EncounterWatcher.h"
#include "EventJournal.h"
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
    // Saves the echo settings first so the destructor can restore them, and clears the log so the
    // count starts with this run. Both observers hold the journal by reference, so the journal
    // must outlive this object.
    LogCapture(EventJournal& journal)
        : _echo(Core::ErrorLog::GetEcho()), _messageEcho(globalEngine.ShowDebugMessage.GetEcho()) {
        Core::ErrorLog::SetEcho(false);
        Core::ErrorLog::Clear();
        Core::ErrorLog::SetObserver([&journal, this](const std::string& line) {
            // Only error-log lines are counted; channel messages go to the journal uncounted.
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
    // Observers are removed before echo is restored, so no line reaches the journal after the
    // capture ends.
    ~LogCapture() {
        Core::ErrorLog::SetObserver({});
        Core::ErrorLog::SetEcho(_echo);
        globalEngine.ShowDebugMessage.SetObserver({});
        globalEngine.ShowDebugMessage.SetEcho(_messageEcho);
    }
    // Not copyable: the log observer captures this, so a copy's counter would never be raised.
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
    // Only agents that are an AIAgentVessel with a type record are considered; their placed object
    // is found by comparing 3D object pointers.
    for (AIMainBase* main : mains) {
        for (unsigned i = 0; i < main->GetAgentsCount(); ++i) {
            auto* vessel = dynamic_cast<AIAgentVessel*>(main->AtAgent(i));
            if (!vessel || !vessel->GetTypeRecord()) {
                continue;
            }
            for (const PlacedObject& placed : world.Objects()) {
                if (placed.object != vessel->Get3DObject() || placed.described->vesselClass.empty()) {
                    continue;
                }
                // The scene's class text is compared with each class name; a text matching none
                // leaves the agent's class as it was.
                for (int value = 0; value < CustomEnums::kVesselClassCount; ++value) {
                    if (placed.described->vesselClass == CustomEnums::GetVesselClassName(value)) {
                        vessel->GetTypeRecord()->SetVesselClass(value);
                    }
                }
            }
        }
    }
}

/// The ship library gives each vessel its physics figures through the model's SetParameters; the runner
/// does the same for every ship whose scene entry carries handling figures.
void ApplyHandling(const SceneWorld& world, const std::vector<AIMainBase*>& mains) {
    for (AIMainBase* main : mains) {
        for (unsigned i = 0; i < main->GetAgentsCount(); ++i) {
            auto* vessel = dynamic_cast<AIAgentVessel*>(main->AtAgent(i));
            // Only vessels whose physics model is a PeakInterpolationPhysicsModel take handling
            // figures; other models are skipped.
            auto* model =
                vessel && vessel->GetTypeRecord()
                    ? dynamic_cast<PeakInterpolationPhysicsModel*>(vessel->GetTypeRecord()->GetPhysicsModel())
                    : nullptr;
            if (!model) {
                continue;
            }
            for (const PlacedObject& placed : world.Objects()) {
                if (placed.object != vessel->Get3DObject() || !placed.described->handling) {
                    continue;
                }
                const HandlingSpec& h = *placed.described->handling;
                // The scene's double figures are narrowed to float, in the order max speed,
                // preferred speed, acceleration, deceleration, peak speed and the three turn
                // rates.
                model->SetParameters(static_cast<float>(h.maxSpeed), static_cast<float>(h.preferredSpeed),
                                     static_cast<float>(h.acceleration), static_cast<float>(h.deceleration),
                                     static_cast<float>(h.peakSpeed), static_cast<float>(h.turnRateAtRest),
                                     static_cast<float>(h.turnRateAtPeak),
                                     static_cast<float>(h.turnRateAtMaxSpeed));
            }
        }
    }
}

bool WriteFile(const std::filesystem::path& path, const std::string& content) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
    // Reports the stream's state after writing; empty content still creates or truncates the file.
    return static_cast<bool>(out);
}

/// Makes the output folder and tries a file in it, so that a folder the run could not write into
/// is reported before the run rather than after it.
bool PrepareOutputFolder(const std::filesystem::path& folder, std::string& reason) {
    std::error_code fault;
    std::filesystem::create_directories(folder, fault);
    // A path that exists as a file makes create_directories fail or is_directory false; either way
    // there is a reason to report.
    if (fault || !std::filesystem::is_directory(folder)) {
        reason = fault ? fault.message() : "it is not a folder";
        return false;
    }
    const std::filesystem::path probe = folder / ".seasim-write-check";
    const bool writable = WriteFile(probe, "");
    // The probe is removed whatever happened; an error in removing it does not change the answer.
    std::filesystem::remove(probe, fault);
    reason = writable ? "" : "files cannot be written there";
    return writable;
}

bool ParseNumber(const std::string& text, double& value) {
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    // Rejects empty text, trailing characters and infinite or NaN values: "2.5" passes, while
    // "2.5s" and "inf" fail.
    return !text.empty() && end && *end == '\0' && std::isfinite(value);
}

/// Reads the scene; the command line's settings replace the scene's (`sceneDuration` keeps the scene's
/// own). False (after one line naming the fault) when the scene is faulty.
bool ReadScene(const std::string& file, const RunOptions& options, SceneDescription& scene,
               double& sceneDuration) {
    SceneError error;
    if (!SceneReader::ReadFile(file, scene, error)) {
        std::fprintf(stderr, "%s\n", error.Line().c_str());
        return false;
    }
    // Kept from before the override, so Run can tell when expectations meant for a longer run were
    // checked on a shorter one.
    sceneDuration = scene.run.duration;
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
    return true;
}

/// The engine's clock from zero in the scene's mode, and its random generator seeded.
void StartEngine(const RunSettings& run) {
    // Run calls this before the world and script are built, so they see a clock at zero and a
    // seeded generator.
    Core::EngineClock::SetMode(run.realtime ? Core::EngineClock::Mode::Realtime
                                            : Core::EngineClock::Mode::Simulated);
    Core::EngineClock::ResetSimulated();
    Core::EngineRandom::Seed(run.seed);
}

/// What the frames drive and watch; set up (in this order) before the first frame.
struct FrameParts {
    SceneWorld& world;
    ChannelScript& script;
    EventJournal& journal;
    AgentReadout& readout;
    AgentEventRecorder& agentEvents;
    AnimalEventRecorder& animalEvents;
    EncounterWatcher& encounters;
    RunRecorder& recorder;
    CrowdReadout& crowdReadout;
    OrderDispatcher& orders;
};

/// Every frame: the engine's tick (timed), the scripted tracks, the watchers, the samples, the orders
/// that fall due, progress, and in real time the wait for the wall clock. A fault inside a frame ends
/// the run there (what was gathered up to it is kept): its text is returned, empty when none.
std::string RunFrames(const RunSettings& run, bool quiet, FrameParts& parts, RunFigures& figures) {
    ProgressBar progress(stdout, !quiet);
    const double dt = run.dt;
    // The frame count is duration over dt, rounded and at least one: 60 s at dt 0.05 gives 1200
    // frames, and 0.01 s at dt 0.05 gives 1.
    const long frames = std::max(1L, std::lround(run.duration / dt));
    const float frameStep = static_cast<float>(dt);
    double nextSample = run.sampleEvery;
    const std::int64_t startCounter = Core::EngineClock::RealCounter();
    std::string runFault;
    long framesRun = 0;
    try {
        for (long frame = 1; frame <= frames; ++frame) {
            globalEngine.BeginRenderPass();
            const std::int64_t before = Core::EngineClock::RealCounter();
            Core::CoreEngine::Instance().Tick(frameStep);
            const std::int64_t after = Core::EngineClock::RealCounter();
            // Only the engine's tick is timed, in milliseconds: counter ticks × 1000 / kFrequency.
            figures.frameTimes.Add(static_cast<double>(after - before) * 1000.0 /
                                   static_cast<double>(Core::EngineClock::kFrequency));
            // Time is frame × dt rather than a running sum, so rounding does not build up over
            // long runs.
            const double t = static_cast<double>(frame) * dt;
            // Set after the tick: a throw inside Tick leaves this frame out of the count, while a
            // throw later in the frame keeps it.
            framesRun = frame;
            parts.journal.SetTime(t);
            parts.world.ApplyTracks(t);
            // The mains are read again every frame because agents can be added while the run goes;
            // every watcher below gets this frame's list.
            parts.readout.SetMains(parts.script.LiveMains());
            parts.agentEvents.Watch(parts.readout.Mains());
            parts.animalEvents.AfterFrame(parts.readout.Mains());
            parts.encounters.Update(parts.readout.Mains());
            parts.recorder.AfterFrame(t, dt);
            parts.crowdReadout.Watch(parts.readout.Mains());
            parts.crowdReadout.AfterFrame(t, dt);
            // The 1e-9 tolerance absorbs rounding in frame × dt, and the last frame is always
            // sampled. With sampleEvery 1 and dt 0.3, samples fall at 1.2 and 2.1.
            if (t >= nextSample - 1e-9 || frame == frames) {
                parts.recorder.Sample(t);
                parts.crowdReadout.Sample(t);
                // Advances past t in whole steps, so a sample interval shorter than dt gives one
                // sample per frame, not several.
                while (nextSample <= t + 1e-9) {
                    nextSample += run.sampleEvery;
                }
            }
            // Orders due by t are given after this frame's sample, so the next frame is the first
            // to run under them.
            parts.orders.GiveDue(t);
            progress.Update(t, run.duration);
            if (run.realtime) {
                const double wall = static_cast<double>(Core::EngineClock::RealCounter() - startCounter) /
                                    static_cast<double>(Core::EngineClock::kFrequency);
                // Sleeps only when ahead of the wall clock; a slow frame is not made up by
                // skipping.
                if (wall < t) {
                    std::this_thread::sleep_for(std::chrono::duration<double>(t - wall));
                }
            }
        }
    } catch (const std::exception& thrown) {
        // Only std::exception is caught: the frames stop, the text goes back to Run, and the
        // figures below still describe the frames that ran.
        runFault = thrown.what();
    }
    // Progress and animal events are finished whether or not the frames ended early.
    progress.Finish();
    parts.animalEvents.Finish();
    figures.frames = framesRun;
    // Simulated seconds come from the frames actually run, so a stopped run reports the time it
    // reached.
    figures.simulatedSeconds = static_cast<double>(framesRun) * dt;
    figures.wallSeconds = static_cast<double>(Core::EngineClock::RealCounter() - startCounter) /
                          static_cast<double>(Core::EngineClock::kFrequency);
    return runFault;
}

/// Closes trace.jsonl (streamed while the run went), then writes events.jsonl, summary.json and replay.html;
/// the path of the first one that could not be written (empty when all were). Each file is built and
/// written before the next one is built: the replay's data and page text are the largest things a run
/// holds, and holding them beside the other files' text set the run's peak memory.
std::string WriteOutputs(const std::filesystem::path& outDir, const std::string& replayName,
                         const FrameParts& parts, const SummaryReport& summary, double simulatedSeconds,
                         std::ofstream& traceFile) {
    // RunRecorder streamed the trace; closing flushes it, and the stream's state after close shows
    // any failed write.
    traceFile.close();
    if (!traceFile) {
        return (outDir / "trace.jsonl").string();
    }
    {
        // Each file has its own scope, so its stream is closed and released before the next file
        // is built.
        std::ofstream events(outDir / "events.jsonl", std::ios::binary | std::ios::trunc);
        parts.journal.WriteJsonLines(events);
        events.close();
        if (!events) {
            return (outDir / "events.jsonl").string();
        }
    }
    const bool crowds = !parts.crowdReadout.Figures().empty();
    {
        std::ofstream summaryFile(outDir / "summary.json", std::ios::binary | std::ios::trunc);
        // Crowd figures go into the summary only when there are crowds; otherwise a null JSON
        // value is passed.
        summary.WriteJson(summaryFile, crowds ? parts.crowdReadout.ToJson() : nlohmann::ordered_json());
        summaryFile.close();
        if (!summaryFile) {
            return (outDir / "summary.json").string();
        }
    }
    // The replay data is built only after the other files are done; the crowds' replay data joins
    // it under "npcs".
    nlohmann::json replayData =
        ReplayPage::Data(replayName, simulatedSeconds, parts.world, parts.recorder, parts.journal);
    if (crowds) {
        replayData["npcs"] = parts.crowdReadout.ReplayData();
    }
    std::ofstream page(outDir / "replay.html", std::ios::binary | std::ios::trunc);
    ReplayPage::WriteHtml(page, replayData, &parts.journal);
    page.close();
    if (!page) {
        return (outDir / "replay.html").string();
    }
    return "";
}

/// Checks the scene's expectations against the run, each agent named as the world names its object:
/// one line per failure.
std::vector<std::string> FailedExpectations(const Expectations& expect, const FrameParts& parts,
                                            const SummaryReport& summary) {
    std::map<std::string, std::string> agentNames;
    // Variables from every expectation map are gathered into one map, so a variable used by
    // several expectations is resolved once.
    for (const auto& [variable, goals] : expect.goalsReached) {
        (void)goals;
        agentNames[variable] = "";
    }
    for (const auto& [variable, names] : expect.events) {
        (void)names;
        agentNames[variable] = "";
    }
    for (const auto* limits : {&expect.minDistance, &expect.largestOffWay, &expect.sailedToPlanned}) {
        for (const auto& [variable, limit] : *limits) {
            (void)limit;
            agentNames[variable] = "";
        }
    }
    for (auto& [variable, name] : agentNames) {
        // A variable may refer to a 3D object or to an agent. When the object lookup gives an
        // empty name, the agent's own 3D object is tried instead.
        name = parts.world.NameOf(dynamic_cast<Core::I3DObject*>(parts.script.GetReference(variable)));
        if (name.empty()) {
            if (auto* agent = dynamic_cast<AIAgentBase*>(parts.script.GetReference(variable))) {
                name = parts.world.NameOf(agent->Get3DObject());
            }
        }
    }
    std::vector<std::string> failures = summary.CheckExpectations(agentNames);
    // Crowd expectation failures follow the summary's.
    for (const std::string& failure : parts.crowdReadout.CheckExpectations()) {
        failures.push_back(failure);
    }
    return failures;
}

}  // namespace

const char* ScenarioRunner::Usage() {
    return "usage: seasim [SCENE.json] [options]\n"
           "\n"
           "Runs one scene file of vessels, people and animals driven by the AI module and writes what\n"
           "happened. Without SCENE.json it runs the bundled scenes/harbour/harbour.json. Scene files\n"
           "are described in docs/scene-format.md (and scenes/examples/ has one to start from).\n"
           "\n"
           "options (each overrides the scene's own \"run\" setting):\n"
           "  --out DIR       folder for the outputs, made when missing (default out/)\n"
           "  --seed N        seed of the random generator, 0 ... 4294967295\n"
           "  --duration S    simulated seconds to run\n"
           "  --dt S          frame step in seconds, above 0 and at most 1\n"
           "  --realtime      run on the wall clock (one simulated second per second) instead of\n"
           "                  the simulated clock, which is reproducible and as fast as the machine\n"
           "  --quiet         print nothing but errors and failed expectations (no progress line,\n"
           "                  no summary table)\n"
           "  --csv-row       print one CSV row of the run's figures last, with the columns\n"
           "                  scene,seed,exit_code,hull_overlaps,closest_approach_m,goals_reached,\n"
           "                  speed_up,failed_expectations (scripts/sweep collects these rows)\n"
           "  --csv-columns   print that column line and stop\n"
           "  -h, --help      this text\n"
           "\n"
           "files written into DIR:\n"
           "  trace.jsonl     one record per moving body per sample: pose, speed, command, goal\n"
           "  events.jsonl    script results, orders, AI events, goals reached, overlaps, log lines\n"
           "  summary.json    the figures of the printed summary table\n"
           "  replay.html     a self-contained replay page: open it in any browser\n"
           "\n"
           "exit codes:\n"
           "  0  the run finished and every expectation of the scene was met\n"
           "  1  an expectation failed, or the outputs could not be written\n"
           "  2  the scene file or the command line is faulty (nothing ran)\n"
           "  3  the run stopped on a fault; the outputs hold what it gathered up to there\n"
           "\n"
           "Errors name the file, the place in it and what was expected there:\n"
           "  FILE: where: expected what\n";
}

std::string ScenarioRunner::DefaultScene() {
    // SEASIM_SOURCE_DIR is a macro; when the bundled scene is not there, the relative path is
    // resolved against the working folder.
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
        // Takes the next argument as this option's value and moves i past it; at the end of the
        // list it sets message and returns null.
        auto value = [&](const char* what) -> const std::string* {
            if (i + 1 >= arguments.size()) {
                message = argument + ": expected " + what + " after it";
                return nullptr;
            }
            return &arguments[++i];
        };
        auto got = [&](const std::string& text) { return " (got \"" + text + "\")"; };
        double number = 0.0;
        if (argument == "--out") {
            const std::string* dir = value("a folder");
            if (!dir) {
                return false;
            }
            options.outDir = *dir;
        } else if (argument == "--seed") {
            const std::string* text = value("a number");
            // Accepts whole numbers from 0 to 4294967295 in any form strtod reads: "7", "7.0" and
            // "1e3" pass, while "7.5" and "-1" fail.
            if (!text || !ParseNumber(*text, number) || number < 0.0 || number > 4294967295.0 ||
                std::floor(number) != number) {
                // When value already set message for a missing argument, that message is kept;
                // otherwise text is non-null and gets quoted.
                message = message.empty() ? "--seed: expected an integer from 0 to 4294967295" + got(*text)
                                          : message;
                return false;
            }
            options.seed = static_cast<std::uint32_t>(number);
        } else if (argument == "--duration" || argument == "--dt") {
            const std::string* text = value("a number of seconds");
            const bool isDt = argument == "--dt";
            if (!text || !ParseNumber(*text, number) ||
                !(isDt ? RunSettings::DtAdmitted(number) : RunSettings::DurationAdmitted(number))) {
                message = message.empty()
                              ? argument + ": expected " +
                                    (isDt ? RunSettings::DtBounds() : RunSettings::DurationBounds()) +
                                    got(*text)
                              : message;
                return false;
            }
            (argument == "--dt" ? options.dt : options.duration) = number;
        } else if (argument == "--realtime") {
            options.realtime = true;
        } else if (argument == "--quiet") {
            options.quiet = true;
        } else if (argument == "--csv-row") {
            options.csvRow = true;
        } else if (argument == "--csv-columns") {
            options.csvColumns = true;
        } else if (argument == "--help" || argument == "-h") {
            // "help" is a sentinel text, not an error: Main prints the usage and exits with
            // kExitDone.
            message = "help";
            return false;
        } else if (!argument.empty() && argument[0] == '-') {
            message = argument + ": expected one of the options that seasim --help lists";
            return false;
        } else if (options.scene.empty()) {
            options.scene = argument;
        } else {
            message = argument + ": expected only one scene file (" + options.scene + " came first)";
            return false;
        }
    }
    return true;
}

int ScenarioRunner::Main(const std::vector<std::string>& arguments) {
    // Any exception from parsing or from the run, std or not, ends in kExitRunFault after one line
    // on stderr.
    try {
        RunOptions options;
        std::string message;
        if (!ParseArguments(arguments, options, message)) {
            if (message == "help") {
                std::printf("%s", Usage());
                return kExitDone;
            }
            std::fprintf(stderr, "seasim: %s\n", message.c_str());
            return kExitBadInput;
        }
        return Run(options);
    } catch (const std::exception& fault) {
        std::fprintf(stderr, "seasim: the run stopped on a fault: %s\n", fault.what());
    } catch (...) {
        std::fprintf(stderr, "seasim: the run stopped on a fault of an unknown kind\n");
    }
    return kExitRunFault;
}

int ScenarioRunner::Run(const RunOptions& options) {
    // --csv-columns wins over everything else: no scene is read.
    if (options.csvColumns) {
        std::printf("%s\n", SummaryReport::kCsvColumns);
        return kExitDone;
    }
    SceneDescription scene;
    const std::string file = options.scene.empty() ? DefaultScene() : options.scene;
    double sceneDuration = 0.0;
    if (!ReadScene(file, options, scene, sceneDuration)) {
        return kExitBadInput;
    }
    // The run settings are checked together after the command-line overrides and before anything
    // is built.
    if (const std::string fault = scene.run.CombinedFault(); !fault.empty()) {
        std::fprintf(stderr, "%s: run: expected %s\n", file.c_str(), fault.c_str());
        return kExitBadInput;
    }

    // The journal is declared before the capture so that it is destroyed after it; the capture's
    // observers refer to the journal until its destructor removes them.
    EventJournal journal;
    LogCapture capture(journal);
    StartEngine(scene.run);
    AnimalScene::ApplyAnimations(scene);
    SceneError error;

    CrowdScene crowds;
    // Faults in the crowds, the world and the script binding each print one line and return
    // kExitBadInput before any frame runs or any output file is opened.
    if (!crowds.Read(scene.crowds, file, error)) {
        std::fprintf(stderr, "%s\n", error.Line().c_str());
        return kExitBadInput;
    }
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
    std::string reason;
    // Checked before the script runs, so an unwritable folder stops the run early, with
    // kExitExpectationFailed, the code the usage gives for unwritable outputs.
    if (!PrepareOutputFolder(outDir, reason)) {
        std::fprintf(stderr, "%s: --out: expected a folder seasim can make and write into; %s\n",
                     options.outDir.c_str(), reason.c_str());
        return kExitExpectationFailed;
    }
    // Stored text that is not well formed is kept beside the run's other outputs.
    CoreFramework::Serializer::SetDumpFolder(outDir.string());

    RunFigures figures;
    figures.seed = scene.run.seed;
    figures.dt = scene.run.dt;
    figures.realtime = scene.run.realtime;
    // The script runs once here and its failure count goes into the figures; crowds are spawned
    // after it.
    figures.scriptFailures = script.Run();
    crowds.Spawn(script, journal);

    AgentReadout readout;
    // The mains are read after the script ran, so vessel classes and handling reach the agents it
    // created before the first frame.
    readout.SetMains(script.LiveMains());
    ApplyVesselClasses(world, readout.Mains());
    ApplyHandling(world, readout.Mains());
    AgentEventRecorder agentEvents(world, journal);
    agentEvents.Watch(readout.Mains());
    AnimalEventRecorder animalEvents(world, journal);
    animalEvents.AfterFrame(readout.Mains());
    EncounterWatcher encounters(world, journal);
    RunRecorder recorder(world, journal, readout);
    // The trace file is opened before Start and the first Sample, so every trace record streams
    // into it.
    std::ofstream traceFile(outDir / "trace.jsonl", std::ios::binary | std::ios::trunc);
    recorder.SetTraceOutput(&traceFile);
    recorder.Start();
    CrowdReadout crowdReadout(world, crowds, recorder);
    crowdReadout.Watch(readout.Mains());
    OrderDispatcher orders(scene.orders, script, world, journal);
    // Orders due at time 0 are given before the 0 s sample, so that sample is taken after them.
    orders.GiveDue(0.0);
    recorder.Sample(0.0);
    crowdReadout.Sample(0.0);
    // Bundles references to the locals above, all of which outlive RunFrames and WriteOutputs.
    FrameParts parts{world,        script,     journal,  readout,      agentEvents,
                     animalEvents, encounters, recorder, crowdReadout, orders};
    const std::string runFault = RunFrames(scene.run, options.quiet, parts, figures);
    // Read after the frames, so the count covers the whole run.
    figures.errorLogLines = capture.Lines();

    // Copied before figures is moved into the summary.
    const double simulatedSeconds = figures.simulatedSeconds;
    SummaryReport summary(scene, recorder, journal, std::move(figures));
    const std::string replayName =
        scene.name.empty() ? std::filesystem::path(file).stem().string() : scene.name;
    // Outputs are written even after a run fault, so they hold what was gathered up to it.
    const std::string unwritten =
        WriteOutputs(outDir, replayName, parts, summary, simulatedSeconds, traceFile);
    const bool written = unwritten.empty();
    if (!options.quiet) {
        std::printf("%s%s", summary.Table().c_str(), crowdReadout.Table().c_str());
    }
    // A write failure takes precedence over a run fault and over failed expectations.
    if (!written) {
        std::fprintf(stderr, "%s: (file): expected a file seasim can write; writing it failed\n",
                     unwritten.c_str());
        return kExitExpectationFailed;
    }
    if (!runFault.empty()) {
        std::fprintf(stderr, "%s: run: the run stopped at %.3f s of %.3f s: %s\n", file.c_str(),
                     simulatedSeconds, scene.run.duration, runFault.c_str());
        if (options.csvRow) {
            // On a run fault the CSV row reports kExitRunFault and zero failed expectations, since
            // expectations are not checked.
            std::printf("%s\n", summary.CsvRow(file, kExitRunFault, 0).c_str());
        }
        return kExitRunFault;
    }
    const std::vector<std::string> failures = FailedExpectations(scene.expect, parts, summary);
    // The table goes to stdout and failures to stderr: flush so that they read in that order.
    std::fflush(stdout);
    for (const std::string& failure : failures) {
        std::fprintf(stderr, "%s: %s\n", file.c_str(), failure.c_str());
    }
    // Shown only when something failed and the run was shorter than the scene's own duration: a
    // 300 s scene run with --duration 60 prints the hint.
    if (!failures.empty() && scene.run.duration < sceneDuration) {
        std::fprintf(stderr,
                     "%s: the expectations are meant for the scene's own %.0f s; this run was %.0f s\n",
                     file.c_str(), sceneDuration, scene.run.duration);
    }
    std::fflush(stderr);
    if (!options.quiet) {
        std::printf("replay: %s (open it in any browser)\n",
                    std::filesystem::absolute(outDir / "replay.html").lexically_normal().string().c_str());
    }
    // Failed expectations alone give kExitExpectationFailed; the CSV row is printed after every
    // other line.
    const int exitCode = failures.empty() ? kExitDone : kExitExpectationFailed;
    if (options.csvRow) {
        std::printf("%s\n", summary.CsvRow(file, exitCode, static_cast<long>(failures.size())).c_str());
    }
    return exitCode;
}

}  // namespace Seasim
