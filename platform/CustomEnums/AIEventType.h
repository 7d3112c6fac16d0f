#pragma once
// The AI event types scripts can listen for, with their registered names and descriptions.

namespace CustomEnums {

/// Events thrown by AI agents (passed to scripts as 32-bit integers).
enum class AIEventType : int {
    Autopilot_EnvironmentCollision = 0,
    Autopilot_OtherVesselCollision = 1,
    PathFollower_LastGoalReached = 2,
};

/// Number of event types; the vessel agent uses this value for "no event".
inline constexpr int kAIEventTypeCount = 3;

/// Registered name of an event type value, or null when the value is not one.
inline const char* AIEventTypeName(int value) {
    constexpr const char* kNames[] = {"Autopilot_EnvironmentCollision", "Autopilot_OtherVesselCollision",
                                      "PathFollower_LastGoalReached"};
    return value >= 0 && value < kAIEventTypeCount ? kNames[value] : nullptr;
}

/// Registered description of an event type value, or null when the value is not one.
inline const char* AIEventTypeDescription(int value) {
    constexpr const char* kDescriptions[] = {"Autopilot - Environment Collision Imminent",
                                             "Autopilot - Other Vessel Collision Imminent",
                                             "PathFollower - Last Goal Reached"};
    return value >= 0 && value < kAIEventTypeCount ? kDescriptions[value] : nullptr;
}

}  // namespace CustomEnums
