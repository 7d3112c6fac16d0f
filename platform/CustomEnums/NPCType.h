#pragma once
// The crowd NPC types scripts pick when adding a pedestrian, with their registered names.

namespace CustomEnums {

/// Kinds of crowd NPC (passed to scripts as 32-bit integers). VelocityAgent is built for the value 4,
/// which scripts cannot pick by name.
enum class NPCType : int {
    Default = 0,
    Player = 1,
    CrewMember = 2,
    Drowning = 3,
    VelocityAgent = 4,
};

/// Number of NPC types with a registered name.
inline constexpr int kNPCTypeCount = 4;

/// Registered name of an NPC type value, or null when the value has none.
inline const char* NPCTypeName(int value) {
    constexpr const char* kNames[] = {"Default", "Player", "CrewMember", "Drowning"};
    return value >= 0 && value < kNPCTypeCount ? kNames[value] : nullptr;
}

/// Registered description of an NPC type value, or null when the value has none.
inline const char* NPCTypeDescription(int value) {
    constexpr const char* kDescriptions[] = {"Default NPC", "Player Representation", "Ship Crew NPC",
                                             "Drowning NPC"};
    return value >= 0 && value < kNPCTypeCount ? kDescriptions[value] : nullptr;
}

}  // namespace CustomEnums
