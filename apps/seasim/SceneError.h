#pragma once
// A fault in a scene file: which file, where in it (a JSON path) and what was expected there.

#include <string>

namespace Seasim {

/// One scene fault, printed as one line "FILE: PATH: expected WHAT".
struct SceneError {
    std::string file;
    /// JSON path such as "script[3].links.AIMain"; "(document)" for the file as a whole.
    std::string path;
    std::string expected;

    std::string Line() const { return file + ": " + path + ": expected " + expected; }
};

}  // namespace Seasim
