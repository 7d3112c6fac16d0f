#pragma once
// Reads a scene file into a SceneDescription, checking every key, type and reference it can.

#include <string>

#include "SceneDescription.h"
#include "SceneError.h"

namespace Seasim {

/// Reads the JSON scene format; unknown keys, missing or mistyped fields and unknown names are
/// faults reported with the file, the JSON path and what was expected.
class SceneReader {
public:
    static constexpr const char* kFormat = "seasim-scene/1";

    /// Reads a scene file; false with the first fault in error.
    static bool ReadFile(const std::string& file, SceneDescription& scene, SceneError& error);
    /// Reads scene text; file names the text in messages and is the base of relative paths.
    static bool ReadText(const std::string& text, const std::string& file, SceneDescription& scene,
                         SceneError& error);
};

}  // namespace Seasim
