/*
 * A state machine that walks an agent over a navigation mesh through its list of global goals.
 * PathFind searches the corridor to the current goal and fills the region list, ending with an
 * entry for the goal itself. MoveThroughRegion searches the local path to the next entry,
 * MoveToGoal advances along that path's nodes, and Reached enters the entry. Once the last entry
 * is passed, Error finishes the goal and the follow mode chooses what comes next. An InProgress
 * search sets pathFindPending so the next frame resumes it. State, mode and goal index are
 * serialized, and the goals are written as untagged nested blocks.
 */
#include "aimain/PathFollower.h"

#include <algorithm>
#include <cstdio>

#include "Core/ErrorLog.h"
#include "Core/NavEdge.h"
#include "Core/NavMesh.h"
#include "Core/NavPolygon.h"
#include "Core/Path.h"
#include "CustomEnums/PathFollowMode.h"
#include "coreframework/serializer/Serializer.h"
#include "coreframework/serializer/TDataChunkPtr.h"
#include "coreframework/serializer/TDataChunkValue.h"

using CoreFramework::DataChunk;
using CustomEnums::PathFindState;
using OrloMathLib::Vec3;

namespace {

constexpr const char* kGlobalGoalKey = "GlobalGoal";

}  // namespace

// Any unlisted value, kIdle included, reads as Idle.
const char* PathFollower::GetStateName(int value) {
    switch (value) {
        case kStart:
            return "Start";
        case kPathFind:
            return "PathFind";
        case kMoveThroughRegion:
            return "MoveThroughRegion";
        case kMoveToGoal:
            return "MoveToGoal";
        case kReached:
            return "Reached";
        case kError:
            return "Error";
        default:
            return "Idle";
    }
}

const char* PathFollower::GetModeText(int value) {
    const char* text = CustomEnums::PathFollowModeText(value);
    // An unknown mode gives an empty string instead of null.
    return text != nullptr ? text : "";
}

PathFollower::PathFollower(Core::NavMesh* mesh, float searchTime_, bool enhancePath_)
    : TSerializerProxy("PathFollower"),
      enhancePath(enhancePath_),
      searchTime(searchTime_),
      navMesh(mesh),
      path(std::make_unique<Core::Path>()) {}

void PathFollower::OnSerializerCreated() {
    RegisterSerializedState();
}

PathFollower::~PathFollower() = default;

void PathFollower::RegisterSerializedState() {
    using CoreFramework::TDataChunkPtr;
    CoreFramework::Serializer* serializer = GetSerializer();
    // Each chunk points at a member, so serialization reads and writes state, mode and
    // storedGoalIndex in place; the chunks vector owns the chunks.
    chunks.emplace_back(new TDataChunkPtr<int>("PathState", &state, kStart, DataChunk::kFlagAlwaysWrite));
    serializer->AddAttribute(chunks.back().get());
    chunks.emplace_back(new TDataChunkPtr<int>("PathFollowMode", &mode, 0, DataChunk::kFlagAlwaysWrite));
    serializer->AddAttribute(chunks.back().get());
    chunks.emplace_back(
        new TDataChunkPtr<int>("GlobalGoalIterator", &storedGoalIndex, 0, DataChunk::kFlagAlwaysWrite));
    serializer->AddAttribute(chunks.back().get());
    // Kept so that OnImportChunk can tell when the goal index has just been read.
    goalIndexChunk = chunks.back().get();
}

int PathFollower::Export(CustomEnums::SerializerFlag flag, std::string& output, int depth) {
    storedGoalIndex = static_cast<int>(goalIndex);
    // One nested block (no tag of its own) per goal, alive just for this export.
    std::vector<std::unique_ptr<CoreFramework::Serializer>> goalBlocks;
    std::vector<std::unique_ptr<CoreFramework::TDataChunkValue<Vec3>>> goalChunks;
    CoreFramework::Serializer* serializer = GetSerializer();
    for (const Vec3& goal : globalGoals) {
        goalChunks.push_back(std::make_unique<CoreFramework::TDataChunkValue<Vec3>>(
            kGlobalGoalKey, Vec3{}, DataChunk::kFlagAlwaysWrite));
        goalChunks.back()->SetValue(goal);
        goalBlocks.push_back(std::make_unique<CoreFramework::Serializer>());
        goalBlocks.back()->SetTag("");
        goalBlocks.back()->AddElement(goalChunks.back().get());
        serializer->AddChild(goalBlocks.back().get());
    }
    // Calls Serializer's own Export directly, with the goal children attached.
    const int result = serializer->Serializer::Export(flag, output, depth);
    // The children are detached before goalBlocks and goalChunks are freed at return, so the
    // serializer keeps no pointer to them.
    for (const auto& block : goalBlocks) {
        serializer->RemoveChild(block.get());
    }
    return result;
}

// Each GlobalGoal text must hold three numbers such as "1 2 3", and goals are appended in the
// order they are read. Other keys and unreadable values are skipped; only a parse failure is
// logged, and the result is always 0.
int PathFollower::OnImportUnknownChunk(const std::string& key, const std::string& text) {
    if (key != kGlobalGoalKey) {
        return 0;
    }
    Vec3 goal;
    if (std::sscanf(text.c_str(), "%g %g %g", &goal.x, &goal.y, &goal.z) != 3) {
        ERRLOG("AIDeserialization: Could not import global goal");
        return 0;
    }
    globalGoals.push_back(goal);
    return 0;
}

int PathFollower::OnImportChunk(DataChunk* chunk) {
    if (chunk == goalIndexChunk) {
        // A negative stored index becomes 0; an index past the goals is left for OnPathFind to
        // treat as nothing to search.
        goalIndex = storedGoalIndex < 0 ? 0u : static_cast<unsigned>(storedGoalIndex);
    }
    return 0;
}

Core::NavPolygon* PathFollower::FindPolygonOf(const Vec3& point) const {
    return navMesh != nullptr ? navMesh->FindPolygonAtDepth(point, GetPathDepth()) : nullptr;
}

void PathFollower::SetState(int newState) {
    previousState = state;
    state = newState;
}

// Tries the cached polygon first, then its neighbours, then a full lookup at the path depth. The
// cache is updated on a hit and kept unchanged when no polygon contains the point.
bool PathFollower::LocateStartPolygon(const Vec3& point) {
    if (startPolygon != nullptr) {
        if (Core::NavMesh::IsPointInPolygon(point, startPolygon)) {
            return true;
        }
        for (Core::NavPolygon* neighbour : startPolygon->GetNeighbours()) {
            if (Core::NavMesh::IsPointInPolygon(point, neighbour)) {
                startPolygon = neighbour;
                return true;
            }
        }
    }
    if (Core::NavPolygon* polygon = FindPolygonOf(point)) {
        startPolygon = polygon;
        return true;
    }
    return false;
}

void PathFollower::Update() {
    switch (state) {
        case kStart:
            OnStart();
            break;
        case kPathFind:
        case kIdle:
            OnPathFind();
            break;
        case kMoveThroughRegion:
            OnMoveThroughRegion();
            break;
        case kMoveToGoal:
            OnMoveToGoal();
            break;
        case kReached:
            OnReached();
            break;
        case kError:
            // Error here means the last region entry was passed, so the goal is finished.
            OnGoalDone();
            break;
        default:
            // Every other value reads as "Idle".
            OnPathFind();
            break;
    }
}

void PathFollower::StartPath(unsigned firstGoal, Core::NavPolygon* startHint) {
    // With Roam and no goals, a random goal is drawn first so that the check below can find goal
    // 0.
    if (mode == static_cast<int>(CustomEnums::PathFollowMode::Roam) && globalGoals.empty()) {
        RandomGoalPoint();
    }
    if (mode == static_cast<int>(CustomEnums::PathFollowMode::UseRAD)) {
        OnUseRAD();
    }
    // A first goal past the list, for example goal 0 with no goals, leaves the follower in Start.
    if (firstGoal >= globalGoals.size()) {
        SetState(kStart);
        return;
    }
    SearchGoal(firstGoal, startHint);
}

void PathFollower::SearchGoal(unsigned goal, Core::NavPolygon* startHint) {
    goalIndex = goal;
    ClearCorridor();
    // A search still pending belongs to the old goal.
    pathFindPending = false;
    const Vec3 position = GetPosition();
    // The hint is used only when the agent's position lies inside it; otherwise the polygon is
    // looked up.
    startPolygon = startHint != nullptr && Core::NavMesh::IsPointInPolygon(position, startHint)
                       ? startHint
                       : FindPolygonOf(position);
    goalPolygon = FindPolygonOf(globalGoals[goalIndex]);
    SetState(kPathFind);
    path->Reset();
}

void PathFollower::RestartGoals() {
    SetState(kIdle);
    globalGoals.clear();
    ClearCorridor();
    goalIndex = 0;
    pathFindPending = false;
    path->Reset();
    // The goals were just cleared, so only Roam's random goal or OnUseRAD can supply one;
    // otherwise the follower ends in Start.
    StartPath(0, nullptr);
}

void PathFollower::ClearGoals() {
    globalGoals.clear();
    goalIndex = 0;
    ClearCorridor();
    path->Reset();
}

void PathFollower::ClearCorridor() {
    regions.clear();
    regionIndex = 0;
    currentNode = nullptr;
    ClearAdjusted();
}

void PathFollower::OnPathFind() {
    ClearCorridor();
    // A goal index past the list (a single goal reversed, or stored state) has nothing to search.
    if (goalIndex >= globalGoals.size() || navMesh == nullptr) {
        pathFindPending = false;
        SetState(kStart);
        return;
    }
    const Vec3 goal = globalGoals[goalIndex];
    if (goalPolygon == nullptr) {
        goalPolygon = FindPolygonOf(goal);
    }
    if (!pathFindPending) {
        // A new search is set up only when none is pending; a pending search resumes with the
        // parameters it already has.
        path->SetParameters(GetSearchStart(), goal, startPolygon, goalPolygon, GetPathWidth(),
                            GetPathHeight(), GetPathDepth(), searchTime);
    }
    pathFindPending = false;
    const PathFindState result = navMesh->FindMainPath(path.get());
    if (result != PathFindState::OK) {
        OnSearchResult(result, kIdle);
        return;
    }
    SetState(kMoveThroughRegion);
    // Each path node is copied into an owned entry of the region list.
    for (const Core::NavEdge& node : path->GetPathNodesCopy()) {
        regions.push_back(std::make_unique<Core::NavEdge>(node));
    }
    // The last entry is the goal itself.
    AppendGoalEntry(goal);
}

void PathFollower::AppendGoalEntry(const Vec3& goal) {
    auto goalEntry = std::make_unique<Core::NavEdge>(goal, goal);
    goalEntry->SetPolygon(goalPolygon);
    goalEntry->SetPoint(goal);
    regions.push_back(std::move(goalEntry));
}

void PathFollower::OnSearchResult(PathFindState result, int stateOnInvalidStart) {
    switch (result) {
        case PathFindState::InvalidStart:
            // Both callers pass a state that Update sends to OnPathFind, so an invalid start leads
            // to a fresh corridor search.
            SetState(stateOnInvalidStart);
            OnInvalidStart();
            break;
        case PathFindState::InvalidDest:
            SetState(kIdle);
            OnInvalidDest();
            break;
        case PathFindState::NotFound:
            SetState(kIdle);
            OnNotFound();
            break;
        case PathFindState::InProgress:
            // The state is left unchanged, so the same handler resumes the search on the next
            // Update.
            pathFindPending = true;
            break;
        default:
            break;
    }
}

void PathFollower::OnMoveThroughRegion() {
    currentNode = nullptr;
    if (!pathFindPending) {
        // An exhausted region list or a missing mesh drops to Idle, which searches the corridor
        // again.
        if (regionIndex >= regions.size() || navMesh == nullptr) {
            SetState(kIdle);
            return;
        }
        const Core::NavEdge& entry = *regions[regionIndex];
        const Vec3 position = GetSearchStart();
        // The cached start polygon is refreshed from the search start before the local search.
        LocateStartPolygon(position);
        path->SetParameters(position, entry.GetPoint(), startPolygon, entry.GetPolygon(), GetPathWidth(),
                            GetPathHeight(), GetPathDepth(), searchTime);
    }
    pathFindPending = false;
    const PathFindState result = navMesh->FindPreparedPath(path.get());
    if (result == PathFindState::OK) {
        SetState(kMoveToGoal);
    } else {
        OnSearchResult(result, kPathFind);
    }
}

void PathFollower::OnMoveToGoal() {
    // Enhancement runs only while the path does not report itself enhanced.
    if (enhancePath && !path->IsEnhanced() && navMesh != nullptr) {
        navMesh->EnhancePath(path.get());
    }
    Core::NavEdge* node = nullptr;
    // When the path yields no next node, the region entry is tried at once.
    if (!path->GetNextNavNode(node)) {
        SetState(kReached);
        OnReached();
        return;
    }
    currentNode = node;
    // Moves past every node IsNodeReached accepts, so currentNode ends on the first node it does
    // not accept.
    while (IsNodeReached()) {
        if (!path->HasNext()) {
            // The region's path is walked; its entry into the next region is next, at once, so that
            // the agent never stands without a node to head for.
            currentNode = nullptr;
            SetState(kReached);
            OnReached();
            return;
        }
        path->GetNextNavNode(node);
        currentNode = node;
    }
}

void PathFollower::OnReached() {
    if (regionIndex >= regions.size()) {
        // Past the last entry, the follower goes on only when the goal lies in the start polygon;
        // otherwise it returns to Start.
        if (startPolygon == nullptr || startPolygon != goalPolygon || goalIndex >= globalGoals.size()) {
            SetState(kStart);
            return;
        }
        // The goal lies in the start polygon: the goal itself is the only entry.
        AppendGoalEntry(globalGoals[goalIndex]);
    }
    EnterRegionEntry();
}

void PathFollower::EnterRegionEntry() {
    currentNode = regions[regionIndex].get();
    // Not there yet, so the state stays Reached and the entry is tested again on the next Update.
    if (!IsNodeReached()) {
        return;
    }
    // The search in the next region starts from the polygon just entered, when the agent is in it.
    if (currentNode->GetPolygon() != nullptr &&
        Core::NavMesh::IsPointInPolygon(GetPosition(), currentNode->GetPolygon())) {
        startPolygon = currentNode->GetPolygon();
    }
    ++regionIndex;
    // Passing the last entry, which is the goal, sets Error, and Update turns Error into
    // OnGoalDone.
    SetState(regionIndex >= regions.size() ? kError : kMoveThroughRegion);
}

void PathFollower::OnGoalDone() {
    ClearCorridor();
    SetState(kPathFind);
    // With more goals left, goal 1 of 3 moves on to goal 2, which PathFind then searches.
    if (goalIndex + 1 < globalGoals.size()) {
        ++goalIndex;
        goalPolygon = FindPolygonOf(globalGoals[goalIndex]);
        return;
    }
    // The last goal is done, so the mode decides what follows; it may change the goals, the index
    // or the state.
    ApplyMode();
    // Every mode that goes on searches with the polygon of the goal it goes on with (goal 0 too).
    if (mode != 0 && goalIndex < globalGoals.size()) {
        goalPolygon = FindPolygonOf(globalGoals[goalIndex]);
    }
}

void PathFollower::ApplyMode() {
    using CustomEnums::PathFollowMode;
    // A mode value with no case here does nothing, leaving PathFind and the goal index as they
    // are.
    switch (static_cast<PathFollowMode>(mode)) {
        case PathFollowMode::Roam:
            OnRoam();
            break;
        case PathFollowMode::Patrol:
            OnPatrol();
            break;
        case PathFollowMode::BackAndForth:
            OnBackAndForth();
            break;
        case PathFollowMode::Circle:
            OnCircle();
            break;
        case PathFollowMode::Wait:
            OnWait();
            break;
        case PathFollowMode::Disappear:
            OnDisappear();
            break;
        case PathFollowMode::UseRAD:
            OnUseRAD();
            break;
    }
}

void PathFollower::OnRoam() {
    // Each roam replaces the goals with one random point. If none is found the list stays empty
    // and OnPathFind falls back to Start.
    globalGoals.clear();
    goalIndex = 0;
    goalPolygon = nullptr;
    RandomGoalPoint();
}

void PathFollower::RandomGoalPoint() {
    if (navMesh == nullptr) {
        return;
    }
    Vec3 point;
    // The point is drawn within kRandomGoalDistance of the polygon under the agent, at the path
    // depth, and the polygon returned becomes the goal polygon.
    Core::NavPolygon* polygon =
        navMesh->GetRandomPointNear(FindPolygonOf(GetPosition()), kRandomGoalDistance, point, GetPathDepth());
    if (polygon != nullptr) {
        goalPolygon = polygon;
        globalGoals.push_back(point);
    }
}

void PathFollower::OnBackAndForth() {
    std::reverse(globalGoals.begin(), globalGoals.end());
    // Index 1 skips the goal just reached, which is now first: goals A,B,C finished at C become
    // C,B,A, and B is next.
    goalIndex = 1;
}

void PathFollower::OnCircle() {
    // Circle restarts at the first goal and keeps the list.
    goalIndex = 0;
}

void PathFollower::OnWait() {
    // Wait, like Disappear, stops in Start and overrides the PathFind state that OnGoalDone set.
    SetState(kStart);
}

void PathFollower::OnDisappear() {
    SetState(kStart);
}

void PathFollower::OnInvalidDest() {
    // A goal whose destination is invalid counts as finished, so the follower moves on to whatever
    // the mode gives next; a goal with no path found is handled the same way.
    OnGoalDone();
}

void PathFollower::OnNotFound() {
    OnGoalDone();
}
