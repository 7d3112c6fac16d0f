#pragma once
// The deployment point types scripts add to deployment areas, with their registered names and descriptions.

namespace CustomEnums {

/// Kind of a point of a deployment area (passed to scripts as 32-bit integers).
enum class DeployPointType : int {
    Start = 0,
    Spawn = 1,
    Destination = 2,
    Exit = 3,
};

/// Number of deployment point types.
inline constexpr int kDeployPointTypeCount = 4;

/// Registered name of a point type value, or null when the value is not one.
inline const char* DeployPointTypeName(int value) {
    constexpr const char* kNames[] = {"Start", "Spawn", "Destination", "Exit"};
    return value >= 0 && value < kDeployPointTypeCount ? kNames[value] : nullptr;
}

/// Registered description of a point type value, or null when the value is not one.
inline const char* DeployPointTypeDescription(int value) {
    constexpr const char* kDescriptions[] = {"Start Point", "Spawn Point", "Destination Point", "Exit Point"};
    return value >= 0 && value < kDeployPointTypeCount ? kDescriptions[value] : nullptr;
}

}  // namespace CustomEnums
