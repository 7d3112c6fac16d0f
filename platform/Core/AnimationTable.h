#pragma once
// How long the engine plays each animation code of each kind of animated body.

#include <map>
#include <string>

namespace Core {

/// Durations in seconds per kind and code. A code whose duration is not above zero loops without
/// ever reporting an end (swimming, flying); a code missing from the table plays one second.
class AnimationTable {
public:
    /// Duration of a code that no row names.
    static constexpr float kUnknownDuration = 1.0f;

    static float GetDuration(const std::string& kind, int code);
    /// Overrides one duration (a scene's own animation lengths); zero or less makes the code loop.
    static void SetDuration(const std::string& kind, int code, float seconds);
    /// Back to the built-in durations of the whale and seagull animations.
    static void ResetDefaults();
    /// Changes with every change of the table, so that readers may keep what they looked up.
    static unsigned GetVersion();

private:
    static std::map<std::string, std::map<int, float>>& Rows();
    static unsigned& Version();
};

}  // namespace Core
