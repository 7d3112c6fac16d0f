/*
 * Registers every vessel configuration key with the name it is stored under and its default value.
 * It then builds the three built-in configurations, but only when none exist yet. Normal sets no
 * key, while Player and Autopilot each override a few keys by their VesselKey ids. The vessel
 * control reads ControlIsPassive, PreventAIAICollision and TargetObjectResetDistance from the
 * configuration in its constructor.
 */
#include "aimain/vessels/VesselAgentConfigurationManager.h"

void VesselAgentConfigurationManager::InitializeKeys() {
    using namespace VesselKey;
    // The key set is cleared first, so each call registers the full list below afresh.
    ClearKeys();
    AddBoolKey(HasType, "HasType", true);
    AddBoolKey(HasControl, "HasControl", true);
    // Off by default. When it is on, the vessel control measures speed from the object's movement
    // and its PostUpdate moves nothing.
    AddBoolKey(ControlIsPassive, "ControlIsPassive", false);
    // The vessel control resets the ship's target once its steered object is farther than this
    // (30) from the ship and also farther than two frames' travel.
    AddFloatKey(TargetObjectResetDistance, "TargetObjectResetDistance", 30.0f);
    // Copied into the vessel control when the control is constructed.
    AddBoolKey(PreventAIAICollision, "PreventAIAICollision", true);
    AddBoolKey(HasPathFollower, "HasPathFollower", true);
    AddBoolKey(PathFollowerStayOnStarboard, "PathFollowerStayOnStarboard", true);
    AddFloatKey(StayOnStarboardZigZagAvoidancePercentage, "StayOnStarboardZigZagAvoidancePercentage", 10.0f);
    AddFloatKey(StayOnStarboardLowerBound, "StayOnStarboardLowerBound", 100.0f);
    AddFloatKey(StayOnStarboardUpperBound, "StayOnStarboardUpperBound", 1000.0f);
    AddFloatKey(AdjustedNodeConstructionDistance, "AdjustedNodeConstructionDistance", 500.0f);
    AddFloatKey(AdjustedNodeEvaluationTimeMs, "AdjustedNodeEvaluationTimeMs", 2000.0f);
    AddFloatKey(PathFindTimeMs, "PathFindTimeMs", 2.0f);
    AddFloatKey(GlobalGoalReachingDistance, "GlobalGoalReachingDistance", 25.0f);
    AddIntKey(MaxNumberRestartTries, "MaxNumberRestartTries", 5);
    AddIntKey(OnPathCheckPolygonCount, "OnPathCheckPolygonCount", 3);
    AddBoolKey(HasCommandHandler, "HasCommandHandler", true);
    AddFloatKey(FollowRepathfindRatio, "FollowRepathfindRatio", 0.3f);
    AddFloatKey(FollowReachedBoundingBoxDistance, "FollowReachedBoundingBoxDistance", 25.0f);
    // Each behaviour has three keys: a Has key, an Enabled key and a float priority. The goal and
    // speed-command behaviours default to priority 1.0, while environment avoidance and the colreg
    // behaviours default to 1.5.
    AddBoolKey(HasIvP, "HasIvP", true);
    AddBoolKey(DoPreviousActionCheck, "DoPreviousActionCheck", true);
    AddBoolKey(HasGoalBehavior, "HasGoalBehavior", true);
    AddBoolKey(GoalBehaviorEnabled, "GoalBehaviorEnabled", true);
    AddFloatKey(GoalBehaviorPriority, "GoalBehaviorPriority", 1.0f);
    AddBoolKey(HasEnvironmentAvoidanceBehavior, "HasEnvironmentAvoidanceBehavior", true);
    AddBoolKey(EnvironmentAvoidanceBehaviorEnabled, "EnvironmentAvoidanceBehaviorEnabled", true);
    AddFloatKey(EnvironmentAvoidanceBehaviorPriority, "EnvironmentAvoidanceBehaviorPriority", 1.5f);
    AddBoolKey(HasColregBehaviors, "HasColregBehaviors", true);
    AddBoolKey(ColregBehaviorsEnabled, "ColregBehaviorsEnabled", true);
    AddFloatKey(ColregBehaviorsPriority, "ColregBehaviorsPriority", 1.5f);
    AddBoolKey(HasSpeedCommandBehavior, "HasSpeedCommandBehavior", true);
    AddBoolKey(SpeedCommandBehaviorEnabled, "SpeedCommandBehaviorEnabled", true);
    AddFloatKey(SpeedCommandBehaviorPriority, "SpeedCommandBehaviorPriority", 1.0f);
    // The update switches all default to on, except DoUpdateEveryFrame and DoLODCheck.
    AddBoolKey(DoUpdate, "DoUpdate", true);
    AddBoolKey(DoUpdateEveryFrame, "DoUpdateEveryFrame", false);
    AddBoolKey(DoPreUpdate, "DoPreUpdate", true);
    AddBoolKey(DoPostUpdate, "DoPostUpdate", true);
    AddBoolKey(DoLODCheck, "DoLODCheck", false);
    AddBoolKey(DoInNavMeshCheck, "DoInNavMeshCheck", true);
    AddFloatKey(PlayerCollisionSailDistance, "PlayerCollisionSailDistance", 50.0f);
    // Off here, and turned on only by the Autopilot configuration below.
    AddBoolKey(ThrowAutopilotEvents, "ThrowAutopilotEvents", false);
    AddFloatKey(AutopilotMinVesselDistance, "AutopilotMinVesselDistance", 5.0f);
    AddFloatKey(AutopilotMinShoreDistance, "AutopilotMinShoreDistance", 5.0f);
    AddBoolKey(KeepDebugTrail, "KeepDebugTrail", false);
}

void VesselAgentConfigurationManager::CreateDefaultConfigurations() {
    // Existing configurations are left as they are, so a second call adds no duplicates of the
    // built-in ones.
    if (!GetConfigurations().empty()) {
        return;
    }
    using namespace VesselKey;
    // Normal sets no key, so it reads every default registered above.
    AddConfiguration(new AgentConfiguration("Normal", this, VesselConfigurationId::Normal));

    // Player makes the control passive and switches off the path follower, command handler, IvP,
    // update and post-update. DoPreUpdate keeps its default of true.
    auto* player = new AgentConfiguration("Player", this, VesselConfigurationId::Player);
    player->SetBool(ControlIsPassive, true);
    player->SetBool(HasPathFollower, false);
    player->SetBool(HasCommandHandler, false);
    player->SetBool(HasIvP, false);
    player->SetBool(DoUpdate, false);
    player->SetBool(DoPostUpdate, false);
    AddConfiguration(player);

    // Autopilot keeps its path follower and command handler. It stops staying on starboard,
    // disables environment avoidance, sets HasColregBehaviors false and turns autopilot events on.
    auto* autopilot = new AgentConfiguration("Autopilot", this, VesselConfigurationId::Autopilot);
    autopilot->SetBool(PathFollowerStayOnStarboard, false);
    autopilot->SetBool(EnvironmentAvoidanceBehaviorEnabled, false);
    autopilot->SetBool(HasColregBehaviors, false);
    autopilot->SetBool(ThrowAutopilotEvents, true);
    AddConfiguration(autopilot);
}
