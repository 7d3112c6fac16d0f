#pragma once
// Takes an agent through its list of global goals on the navigation mesh: corridor, region paths, nodes.

#include <memory>
#include <string>
#include <vector>

#include "CustomEnums/PathFindState.h"
#include "OrloMathLib/OrloMathLib.h"
#include "coreframework/serializer/TSerializerProxy.h"

namespace Core {
class NavEdge;
class NavMesh;
class NavPolygon;
class Path;
}  // namespace Core

/// Walks an ordered list of global goals: a corridor of regions for each goal, a path inside each
/// region, then the path's nodes; after the last goal the path-follow mode decides what comes next.
/// Vessels, crowd and whales derive their followers from it and answer its hooks.
class PathFollower : public CoreFramework::TSerializerProxy<PathFollower> {
public:
    /// Values of `state`; every other value reads as "Idle".
    enum StateValue : int {
        kStart = 0,
        kPathFind = 1,
        kMoveThroughRegion = 2,
        kMoveToGoal = 3,
        kReached = 4,
        kError = 5,
        kIdle = 6,
    };

    /// Random goals of the "Roam" mode lie within this distance.
    static constexpr float kRandomGoalDistance = 10000.0f;

    /// Name of a state value as debug displays show it ("Idle" for unknown values).
    static const char* GetStateName(int state);
    /// Text of a path-follow mode value as debug displays show it ("" for unknown values).
    static const char* GetModeText(int mode);

    PathFollower(Core::NavMesh* mesh, float searchTime, bool enhancePath);
    ~PathFollower() override;

    /// Writes the state, mode and goal index, and one nested block per global goal.
    int Export(CustomEnums::SerializerFlag flag, std::string& output, int depth) override;
    /// Reads a stored global goal; one that cannot be read is logged and skipped.
    int OnImportUnknownChunk(const std::string& key, const std::string& text) override;
    int OnImportChunk(CoreFramework::DataChunk* chunk) override;

    /// Makes `startPolygon` the polygon holding the point: the current one, one of its neighbours or
    /// the polygon of the point. False when the point is on no polygon.
    virtual bool LocateStartPolygon(const OrloMathLib::Vec3& point);

    // What happens after the last goal, per mode.
    virtual void OnRoam();
    virtual void OnPatrol() {}
    virtual void OnBackAndForth();
    virtual void OnCircle();
    virtual void OnWait();
    virtual void OnDisappear();
    virtual void OnUseRAD() {}

    // Handlers of the states.
    virtual void OnStart() {}
    virtual void OnPathFind();
    virtual void OnMoveThroughRegion();
    virtual void OnMoveToGoal();
    virtual void OnReached();
    virtual void OnGoalDone();

    /// Appends a random reachable point within 10 km as the only goal (and its polygon as the goal's).
    virtual void RandomGoalPoint();

    // Failed searches.
    virtual void OnInvalidStart() {}
    virtual void OnInvalidDest();
    virtual void OnNotFound();

    /// Drops whatever the agent derived from the current path (the vessel's adjusted nodes).
    virtual void ClearAdjusted() {}

    /// Whether the agent has got past `currentNode`.
    virtual bool IsNodeReached() = 0;
    virtual void Teleport(float x, float y, float z) = 0;
    virtual OrloMathLib::Vec3 GetPosition() const = 0;
    /// Where searches start from: the agent's position, unless the agent knows better (a vessel
    /// aground starts from the nearest water it can float in).
    virtual OrloMathLib::Vec3 GetSearchStart() const { return GetPosition(); }
    /// Width the agent needs (also its clearance requirement).
    virtual float GetPathWidth() const = 0;
    virtual float GetPathHeight() const { return -1.0f; }
    /// Depth handed to searches and polygon look-ups: minus the draught; 0 means no limit.
    virtual float GetPathDepth() const { return 0.0f; }
    /// Registers the stored values with the serializer (when it is first used).
    virtual void RegisterSerializedState();

    /// Runs the handler of the current state (once per full update of the agent).
    void Update();
    /// Starts on goal `firstGoal` from the agent's position (using the hint as its polygon when it
    /// holds the position). "Roam" without goals draws one first; "UseRAD" asks the deployer first.
    /// Without such a goal the state becomes "Start".
    void StartPath(unsigned firstGoal, Core::NavPolygon* startHint);
    /// Searches anew for goal `goal` (an index into the goals) from where the agent is, without the
    /// modes' hooks: the corridor and any pending search are dropped.
    void SearchGoal(unsigned goal, Core::NavPolygon* startHint);
    /// Deployment restart: "Idle", goals and corridor dropped, then start again at goal 0.
    void RestartGoals();

    /// The polygon under a point for this agent (searched with `GetPathDepth`), or null.
    Core::NavPolygon* FindPolygonOf(const OrloMathLib::Vec3& point) const;

    void SetState(int newState);
    int GetState() const { return state; }
    int GetPreviousState() const { return previousState; }
    void SetMode(int newMode) { mode = newMode; }
    int GetMode() const { return mode; }
    /// Replaces the goals; the walk starts with StartPath.
    void SetGlobalGoals(const std::vector<OrloMathLib::Vec3>& goals) { globalGoals = goals; }
    void AddGlobalGoal(const OrloMathLib::Vec3& goal) { globalGoals.push_back(goal); }
    /// Drops every goal, the corridor and the path; the goal index goes back to 0.
    void ClearGoals();
    const std::vector<OrloMathLib::Vec3>& GetGlobalGoals() const { return globalGoals; }
    unsigned GetGoalIndex() const { return goalIndex; }
    /// The node or region entry the agent heads for; null when there is none.
    Core::NavEdge* GetCurrentPathNode() const { return currentNode; }
    bool HasCurrentGoal() const { return currentNode != nullptr; }
    bool IsPathFindPending() const { return pathFindPending; }
    Core::NavMesh* GetNavMesh() const { return navMesh; }
    Core::Path* GetPath() const { return path.get(); }
    Core::NavPolygon* GetStartPolygon() const { return startPolygon; }
    Core::NavPolygon* GetGoalPolygon() const { return goalPolygon; }
    const std::vector<std::unique_ptr<Core::NavEdge>>& GetRegions() const { return regions; }
    unsigned GetRegionIndex() const { return regionIndex; }

protected:
    void OnSerializerCreated() override;
    /// Empties the corridor and everything derived from it.
    void ClearCorridor();
    /// What every search does with a result other than "OK": a failure sets the state (`stateOnInvalidStart`
    /// for a bad start, else "Idle") and calls its hook; "In Progress" goes on at the next update.
    void OnSearchResult(CustomEnums::PathFindState result, int stateOnInvalidStart);
    /// A corridor entry for the goal point itself, in the goal's polygon.
    void AppendGoalEntry(const OrloMathLib::Vec3& goal);
    /// Calls the hook of the current mode.
    void ApplyMode();
    /// The region entry of the current region becomes the current node; when it is passed the walk
    /// moves to the next region, or the goal is done after the last one.
    void EnterRegionEntry();

    Core::NavEdge* currentNode = nullptr;  // in `path` or `regions`
    int state = kStart;
    int previousState = kStart;
    int mode = 0;
    std::vector<std::unique_ptr<Core::NavEdge>> regions;
    unsigned regionIndex = 0;
    std::vector<OrloMathLib::Vec3> globalGoals;
    unsigned goalIndex = 0;
    bool enhancePath;
    bool pathFindPending = false;
    float searchTime;
    Core::NavMesh* navMesh;  // not owned
    std::unique_ptr<Core::Path> path;
    Core::NavPolygon* startPolygon = nullptr;  // not owned
    Core::NavPolygon* goalPolygon = nullptr;   // not owned

private:
    /// Stored form of `goalIndex` (the stored chunk is an int).
    int storedGoalIndex = 0;
    std::vector<std::unique_ptr<CoreFramework::DataChunk>> chunks;
    CoreFramework::DataChunk* goalIndexChunk = nullptr;
};
