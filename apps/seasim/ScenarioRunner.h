#pragma once
// One run of a scene: read and check it, build the world, run the script, the frames and the
// orders, and write the outputs.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Seasim {

/// What the command line asks for; unset values come from the scene.
struct RunOptions {
    std::string scene;
    std::string outDir = "out";
    std::optional<std::uint32_t> seed;
    std::optional<double> duration;
    std::optional<double> dt;
    bool realtime = false;
    bool quiet = false;
    /// Print one CSV row of the run's figures at the end (what scripts/sweep collects).
    bool csvRow = false;
    /// Print the CSV column names and stop.
    bool csvColumns = false;
};

/// Exit codes: 0 done, 1 an expectation failed or an output could not be written, 2 the scene or
/// the command line is faulty (nothing ran), 3 the run stopped on a fault (what it gathered is written).
class ScenarioRunner {
public:
    static constexpr int kExitDone = 0;
    static constexpr int kExitExpectationFailed = 1;
    static constexpr int kExitBadInput = 2;
    static constexpr int kExitRunFault = 3;

    /// Reads the command line; false with a message when it is faulty.
    static bool ParseArguments(const std::vector<std::string>& arguments, RunOptions& options,
                               std::string& message);
    /// The usage text.
    static const char* Usage();
    /// The bundled harbour scene run when no scene is named.
    static std::string DefaultScene();

    /// Runs a scene and returns the exit code.
    static int Run(const RunOptions& options);
    /// The program: reads the command line and runs. Nothing escapes it: whatever a run lets out
    /// (running out of memory while writing, a thrown value of any kind) is one line on standard
    /// error and kExitRunFault, never an abort.
    static int Main(const std::vector<std::string>& arguments);
};

}  // namespace Seasim
