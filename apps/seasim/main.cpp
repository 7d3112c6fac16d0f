// The scenario runner's program: runs a scene file, or the bundled harbour scene.

#include <string>
#include <vector>

#include "ScenarioRunner.h"

int main(int argc, char** argv) {
    return Seasim::ScenarioRunner::Main(std::vector<std::string>(argv + 1, argv + argc));
}
