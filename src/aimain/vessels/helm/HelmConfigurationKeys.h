/*
 * Configuration key ids for the helm. The IvP keys come first, then each behaviour has a block of
 * ten ids holding its Has, Enabled and Priority keys at offsets 0, 1 and 2.
 */
#pragma once
// Ids of the agent configuration keys that the helm and its behaviours read.

namespace HelmConfigurationKeys {

// The configuration is looked up by these numbers, so changing one makes the helm read a different
// entry.
inline constexpr int HasIvP = 500;
inline constexpr int DoPreviousActionCheck = 501;
inline constexpr int HasGoalBehavior = 510;
inline constexpr int GoalBehaviorEnabled = 511;
inline constexpr int GoalBehaviorPriority = 512;
inline constexpr int HasEnvironmentAvoidanceBehavior = 520;
inline constexpr int EnvironmentAvoidanceBehaviorEnabled = 521;
inline constexpr int EnvironmentAvoidanceBehaviorPriority = 522;
inline constexpr int HasColregBehaviors = 530;
inline constexpr int ColregBehaviorsEnabled = 531;
inline constexpr int ColregBehaviorsPriority = 532;
inline constexpr int HasSpeedCommandBehavior = 540;
inline constexpr int SpeedCommandBehaviorEnabled = 541;
inline constexpr int SpeedCommandBehaviorPriority = 542;

}  // namespace HelmConfigurationKeys
