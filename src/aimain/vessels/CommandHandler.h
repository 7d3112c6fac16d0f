#pragma once
// The current order of a vessel agent: a direct helm action, or a mode in which the helm decides.

#include <memory>
#include <string>
#include <vector>

#include "OrloMathLib/OrloMathLib.h"
#include "aimain/vessels/HelmAction.h"
#include "coreframework/serializer/TSerializerProxy.h"

class Behavior;
class CommandedVessel;
class PathFollower;
class SpeedCommandBehavior;

namespace Core {
class I3DObject;
}
namespace CoreFramework {
class DataChunk;
}

/// Holds one order of its vessel. Stop, face a point or object and keep station with or turn away
/// from another vessel are direct actions; following the path and running at a commanded speed leave
/// the decision to the helm. Pauses and resumes the path follower, and re-plans the path towards a
/// moving target. Stored under "CommandHandler", object references as scenario entity ids.
class CommandHandler : public CoreFramework::TSerializerProxy<CommandHandler> {
public:
    /// The orders; the stored "CurrentCommand" is the number.
    enum class Command : int {
        Stop = 0,
        ApplySpeed = 1,
        FollowPath = 2,
        FacePoint = 3,
        FaceObject = 4,
        FollowObject = 5,
        ApproachObject = 6,
        AbandonObject = 7,
    };

    /// Each component of `helperPoint` holds this while no point is set.
    static constexpr float kUnsetPoint = 100000.0f;
    /// The object commands start with this point: no target position has been planned for yet.
    static constexpr float kObjectCommandStartPoint = 10000.0f;

    /// Display text of a command value ("Stop" for unknown values).
    static const char* GetCommandName(Command command);

    /// Starts with "Stop", no point and no object; reads its settings from the agent's configuration.
    explicit CommandHandler(CommandedVessel* agent);
    ~CommandHandler() override;

    // Orders. Each drops the object references and releases the speed-command behaviour first.
    void Stop();
    /// Starts the path from goal 0; with takeYaw the object's present yaw becomes the first-goal yaw.
    void FollowPath(bool takeYaw);
    /// Back to the path where it was paused (when an abandon is done).
    void ResumePath();
    void ApplyFullSpeed();
    void ApplySpeed(float speed);
    void FacePoint(float x, float y, float z);
    void FaceObject(Core::I3DObject* object);
    void FollowObject(Core::I3DObject* object);
    void ApproachObject(Core::I3DObject* object);
    void AbandonObject(Core::I3DObject* object);

    // Editing the path follower's goals (not orders: the current order stays).
    /// Pauses the path follower and drops its goals, corridor and path.
    void ClearGoals();
    void AddGoal(float x, float y, float z);

    /// The helm asks at the start of each solve: a new speed-command behaviour while a speed order
    /// runs without one, else null. The handler keeps a reference until the order ends and marks it
    /// finished; the helm deletes it only then.
    std::unique_ptr<SpeedCommandBehavior> EnsureSpeedBehavior();

    /// Once per full update, after the path follower: target area and re-planning of object orders.
    void Update();
    bool HasDirectAction() const;
    /// The direct action of the current order (score always the lowest float).
    HelmAction GetAction();
    const char* GetCommandName() const { return GetCommandName(GetCurrentCommand()); }

    /// The object has gone away: an order that refers to it (as helper or ignore object) becomes
    /// "Stop". True when the order was reset.
    bool ForgetObject(const Core::I3DObject* object);
    /// The vessel agent is being removed: "Follow Object", "Approach Object" and "Abandon Object"
    /// orders aimed at it become "Stop"; any other reference to it is dropped.
    void ForgetAgent(const CommandedVessel* removed);

    int Export(CustomEnums::SerializerFlag flag, std::string& output, int depth) override;
    /// Reads the stored order and turns the stored ids back into objects.
    int Import(CustomEnums::SerializerFlag flag, std::string& input) override;
    /// The ignore object's nested block.
    int OnImportUnknownChunk(const std::string& key, const std::string& text) override;

    /// The stored number as a command; a number no order has acts and shows as "Stop".
    Command GetCurrentCommand() const { return static_cast<Command>(currentCommand); }
    const OrloMathLib::Vec3& GetHelperPoint() const { return helperPoint; }
    /// False while `helperPoint` holds no position (unset, or the start marker of an object order).
    bool IsHelperPointSet() const;
    float GetHelperFloating() const { return helperFloating; }
    bool GetHelperBooleanOne() const { return helperBooleanOne; }
    bool GetHelperBooleanTwo() const { return helperBooleanTwo; }
    Core::I3DObject* GetHelperObject() const { return helperObject; }
    int GetHelperObjectId() const { return helperObjectId; }
    const CommandedVessel* GetHelperAgent() const { return helperAgent; }
    Core::I3DObject* GetIgnoreObject() const { return ignoreObject; }
    /// The object the avoidance behaviours leave out while this order runs (cleared by every order).
    void SetIgnoreObject(Core::I3DObject* object) { ignoreObject = object; }
    SpeedCommandBehavior* GetSpeedBehavior() const { return speedBehavior; }
    float GetFollowRepathfindRatio() const { return followRepathfindRatio; }
    float GetFollowReachedBoundingBoxDistance() const { return followReachedBoundingBoxDistance; }

private:
    static bool IsObjectCommand(Command command);
    void SetCurrentCommand(Command command) { currentCommand = static_cast<int>(command); }

    /// What every order does first.
    void BeginOrder();
    /// An order on an object: the object, its vessel agent, and no target planned yet.
    void TakeObjectOrder(Core::I3DObject* object, Command command);
    void PausePath();
    void ResumePausedPath();
    PathFollower* GetPathFollower() const;
    /// Whether the hull is inside the target area around the helper object.
    bool IsInTargetArea(const OrloMathLib::Vec3& target) const;
    /// Re-plans the path to the target, unless it has moved too little since the last plan.
    void ReplanTowards(const OrloMathLib::Vec3& target);
    /// Yaw change that turns the vessel towards the point, and the preferred speed.
    HelmAction FaceAction(const OrloMathLib::Vec3& point) const;
    /// Yaw change and speed that take the vessel away from the object.
    HelmAction AbandonAction() const;
    float GetPreferredSpeed() const;
    /// Scenario id of the object; -1 (after the log line) when the lookup fails.
    int LookUpScenarioId(Core::I3DObject* object, const char* failureLine) const;
    /// The scenario object of the id, or null (after the log line) when the lookup fails.
    Core::I3DObject* LookUpScenarioObject(int id, const char* failureLine) const;
    void RegisterSerializedState();

    CommandedVessel* agent;  // owner
    OrloMathLib::Vec3 helperPoint{kUnsetPoint, kUnsetPoint, kUnsetPoint};
    float helperFloating = 1.0f;
    bool helperBooleanOne = false;
    bool helperBooleanTwo = false;
    Core::I3DObject* helperObject = nullptr;  // not owned
    int helperObjectId = -1;
    const CommandedVessel* helperAgent = nullptr;  // not owned
    /// The stored form of the command (read from stored text as any number).
    int currentCommand = static_cast<int>(Command::Stop);
    Core::I3DObject* ignoreObject = nullptr;        // not owned
    SpeedCommandBehavior* speedBehavior = nullptr;  // owned by whoever took it (the helm)
    bool hasSpeedCommandBehavior;
    float followRepathfindRatio;
    float followReachedBoundingBoxDistance;
    std::vector<std::unique_ptr<CoreFramework::DataChunk>> chunks;
};
