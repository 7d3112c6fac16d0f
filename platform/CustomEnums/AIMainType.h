#pragma once
// The kinds of AI main a script can create, with their registered names.

namespace CustomEnums {

/// AI main types (the enumeration scripts pick from when creating a main).
enum class AIMainType : int {
    Crowd = 0,
    Vessels = 1,
    Whales = 2,
    Seagulls = 3,
};

/// Number of AI main types.
inline constexpr int kAIMainTypeCount = 4;

/// Registered name of an AI main type value, or null when the value is not one.
inline const char* AIMainTypeName(int value) {
    constexpr const char* kNames[] = {"Crowd", "Vessels", "Whales", "Seagulls"};
    return value >= 0 && value < kAIMainTypeCount ? kNames[value] : nullptr;
}

}  // namespace CustomEnums
