#pragma once
// The path-follow modes scripts give a path follower, with their registered keys and texts.

namespace CustomEnums {

/// What a path follower does after its last goal (passed to scripts as 32-bit integers).
enum class PathFollowMode : int {
    Roam = 0,
    Patrol = 1,
    BackAndForth = 2,
    Circle = 3,
    Wait = 4,
    Disappear = 5,
    UseRAD = 6,
};

/// Number of path-follow modes.
inline constexpr int kPathFollowModeCount = 7;

/// Registered key of a mode value, or null when the value is not one.
inline const char* PathFollowModeName(int value) {
    constexpr const char* kNames[] = {"Roam", "Patrol",    "BackAndForth", "Circle",
                                      "Wait", "Disappear", "UseRAD"};
    return value >= 0 && value < kPathFollowModeCount ? kNames[value] : nullptr;
}

/// Registered text of a mode value (what debug displays show), or null when the value is not one.
inline const char* PathFollowModeText(int value) {
    constexpr const char* kTexts[] = {
        "Roam: Choose Random goals",
        "Patrol: When finished, teleport to start and restart",
        "Back and Forth: When finished, reverse the goals and restart",
        "Circle: When finished, pathfind to start and restart",
        "Wait: When finished, just wait",
        "Disappear: When finished, just vanish",
        "UseRAD: When finished, use the given points to the RandomAgentDeployer"};
    return value >= 0 && value < kPathFollowModeCount ? kTexts[value] : nullptr;
}

}  // namespace CustomEnums
