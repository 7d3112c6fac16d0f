#pragma once
// The vessel keys and the built-in vessel configurations "Normal", "Player" and "Autopilot".

#include "aimain/vessels/AgentConfigurationManager.h"

/// Ids of the vessel configuration keys, grouped by hundreds by topic.
namespace VesselKey {
enum : int {
    HasType = 100,
    HasControl = 200,
    ControlIsPassive = 201,
    TargetObjectResetDistance = 202,
    PreventAIAICollision = 203,
    HasPathFollower = 300,
    PathFollowerStayOnStarboard = 301,
    StayOnStarboardZigZagAvoidancePercentage = 302,
    StayOnStarboardLowerBound = 303,
    StayOnStarboardUpperBound = 304,
    AdjustedNodeConstructionDistance = 305,
    AdjustedNodeEvaluationTimeMs = 306,
    PathFindTimeMs = 307,
    GlobalGoalReachingDistance = 308,
    MaxNumberRestartTries = 309,
    OnPathCheckPolygonCount = 310,
    HasCommandHandler = 400,
    FollowRepathfindRatio = 401,
    FollowReachedBoundingBoxDistance = 402,
    HasIvP = 500,
    DoPreviousActionCheck = 501,
    HasGoalBehavior = 510,
    GoalBehaviorEnabled = 511,
    GoalBehaviorPriority = 512,
    HasEnvironmentAvoidanceBehavior = 520,
    EnvironmentAvoidanceBehaviorEnabled = 521,
    EnvironmentAvoidanceBehaviorPriority = 522,
    HasColregBehaviors = 530,
    ColregBehaviorsEnabled = 531,
    ColregBehaviorsPriority = 532,
    HasSpeedCommandBehavior = 540,
    SpeedCommandBehaviorEnabled = 541,
    SpeedCommandBehaviorPriority = 542,
    DoUpdate = 600,
    DoUpdateEveryFrame = 601,
    DoPreUpdate = 602,
    DoPostUpdate = 603,
    DoLODCheck = 604,
    DoInNavMeshCheck = 605,
    PlayerCollisionSailDistance = 606,
    ThrowAutopilotEvents = 700,
    AutopilotMinVesselDistance = 701,
    AutopilotMinShoreDistance = 702,
    KeepDebugTrail = 1000,
};
}  // namespace VesselKey

/// Ids of the built-in vessel configurations.
namespace VesselConfigurationId {
enum : int {
    Normal = 0,
    Player = 1,
    Autopilot = 2,
};
}  // namespace VesselConfigurationId

/// The configuration manager of the vessel AI: registers the vessel keys and builds the
/// built-in configurations.
class VesselAgentConfigurationManager : public AgentConfigurationManager {
public:
    void InitializeKeys() override;
    void CreateDefaultConfigurations() override;
};
