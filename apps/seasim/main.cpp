// The scenario runner's program: runs a scene file, or the bundled harbour scene.

#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "ScenarioRunner.h"

int main(int argc, char** argv) {
    std::vector<std::string> arguments(argv + 1, argv + argc);
    Seasim::RunOptions options;
    std::string message;
    if (!Seasim::ScenarioRunner::ParseArguments(arguments, options, message)) {
        if (message == "help") {
            std::printf("%s", Seasim::ScenarioRunner::Usage());
            return 0;
        }
        std::fprintf(stderr, "seasim: %s\n", message.c_str());
        return Seasim::ScenarioRunner::kExitBadInput;
    }
    // Nothing may end the program without a message and an exit code, not even running out of memory.
    try {
        return Seasim::ScenarioRunner::Run(options);
    } catch (const std::exception& fault) {
        std::fprintf(stderr, "seasim: the run stopped on a fault: %s\n", fault.what());
        return Seasim::ScenarioRunner::kExitRunFault;
    }
}
