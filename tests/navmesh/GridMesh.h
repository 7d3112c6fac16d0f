#pragma once
// Builds OBJ text of small grid meshes for the navigation-mesh tests.

#include <functional>
#include <sstream>
#include <string>

namespace NavTest {

/// A grid of square cells in the water plane; `blocked(x, z)` leaves a cell out, `group(x, z)` names its
/// "g" group (empty: no groups at all), `prelude(x, z)` writes lines before the cell's face.
struct GridMesh {
    int cellsX = 10;
    int cellsZ = 10;
    float cellSize = 10.0f;
    std::function<bool(int, int)> blocked = [](int, int) { return false; };
    std::function<std::string(int, int)> group;
    std::function<std::string(int, int)> prelude;

    std::string Text() const {
        std::ostringstream out;
        for (int z = 0; z <= cellsZ; ++z) {
            for (int x = 0; x <= cellsX; ++x) {
                out << "v " << x * cellSize << " 0 " << z * cellSize << "\n";
            }
        }
        auto vertex = [&](int x, int z) { return z * (cellsX + 1) + x + 1; };
        std::string currentGroup;
        for (int z = 0; z < cellsZ; ++z) {
            for (int x = 0; x < cellsX; ++x) {
                if (blocked(x, z)) {
                    continue;
                }
                if (group) {
                    const std::string name = group(x, z);
                    if (name != currentGroup) {
                        out << "g " << name << "\n";
                        currentGroup = name;
                    }
                }
                if (prelude) {
                    out << prelude(x, z);
                }
                out << "f " << vertex(x, z) << " " << vertex(x + 1, z) << " " << vertex(x + 1, z + 1) << " "
                    << vertex(x, z + 1) << "\n";
            }
        }
        return out.str();
    }
};

}  // namespace NavTest
