/*
 * Manages the NPC crowd on a nav mesh. Setting a mesh rebuilds the region records, wall data,
 * motion field grid, static obstacles and neighbour grid layout, and each NPC is told before and
 * after. Update runs PreUpdate for all agents, then Update for the active ones, prefetching later
 * agents' data. It times only a sample of the NPCs and scales that sample up, then updates the
 * motion fields. The neighbour grid is rebuilt lazily, only on request after being marked stale.
 */
#include "aimain/crowd/AIMainCrowd.h"

#include <algorithm>
#include <cstdio>
#include <new>

#include "Channel/EngineInterface.h"
#include "Core/EngineRandom.h"
#include "Core/NavMesh.h"
#include "Core/NavPolygon.h"
#include "Core/NavRegion.h"
#include "CustomEnums/NPCType.h"
#include "aimain/crowd/CrewNPC.h"
#include "aimain/crowd/CrowdAvoidance.h"
#include "aimain/crowd/DrowningNPC.h"
#include "aimain/crowd/MotionFieldGrid.h"
#include "aimain/crowd/PlayerNPC.h"
#include "aimain/crowd/ProfileTimer.h"
#include "aimain/crowd/StaticObstacle.h"
#include "aimain/crowd/VelocityAgent.h"

using OrloMathLib::Vec3;

AIMainCrowd::AIMainCrowd() = default;

AIMainCrowd::~AIMainCrowd() {
    // Agents first: velocity agents leave the grid cells, which must still exist.
    RemoveAllAgents();
    ClearMeshData();
}

// Drops everything built from the mesh; both OnNavMeshSet and the destructor rely on it.
void AIMainCrowd::ClearMeshData() {
    _staticObstacles.clear();
    _motionFieldGrid.reset();
    _regions.clear();
    _polygonWalls.Build(nullptr);
}

// A null typeData or an unlisted type makes a plain NPC. With nothrow the result is null when
// allocation fails, so callers must check it.
AIAgentBase* AIMainCrowd::CreateAgent(Core::I3DObject* object, const int* typeData) {
    using CustomEnums::NPCType;
    switch (typeData != nullptr ? static_cast<NPCType>(*typeData) : NPCType::Default) {
        case NPCType::Player:
            return new (std::nothrow) PlayerNPC(object);
        case NPCType::CrewMember:
            return new (std::nothrow) CrewNPC(object);
        case NPCType::Drowning:
            return new (std::nothrow) DrowningNPC(object);
        case NPCType::VelocityAgent:
            return new (std::nothrow) VelocityAgent(object);
        default:
            return new (std::nothrow) NPC(object);
    }
}

// Only NPCs are tracked, so other agents return at once. Each region record loses its first entry
// of this NPC.
void AIMainCrowd::OnRemoveAgent(AIAgentBase* agent) {
    NPC* npc = dynamic_cast<NPC*>(agent);
    if (npc == nullptr) {
        return;
    }
    for (const auto& record : _regions) {
        const auto found = std::find(record->npcs.begin(), record->npcs.end(), npc);
        if (found != record->npcs.end()) {
            record->npcs.erase(found);
        }
    }
    // Nobody keeps choosing sides against someone who is gone.
    for (NPC* other : _agents) {
        if (other != npc && other->GetAvoidance() != nullptr) {
            other->GetAvoidance()->Forget(npc);
        }
    }
    // The neighbour grid may still list the NPC, so the next GetNeighbourGrid rebuilds it.
    InvalidateNeighbourGrid();
}

void AIMainCrowd::DestroyAgent(AIAgentBase* agent) {
    delete agent;
}

void AIMainCrowd::OnNavMeshSet() {
    // A second mesh replaces the first: nothing of the old one may stay behind.
    for (NPC* npc : _agents) {
        npc->OnCrowdMeshChanging();
    }
    ClearMeshData();
    ++_regionGeneration;
    InvalidateNeighbourGrid();
    // With a null mesh the crowd keeps no mesh data, and NPCs get OnCrowdMeshChanging but no
    // OnCrowdMeshChanged.
    if (_navMesh == nullptr) {
        return;
    }
    _neighbourGrid.Layout(_navMesh->GetBMin(), _navMesh->GetBMax());
    _polygonWalls.Build(_navMesh);
    for (Core::NavRegion* region : _navMesh->GetRegions()) {
        auto record = std::make_unique<CrowdRegion>();
        record->region = region;
        // A region is walkable when any of its polygons (the optimized ones if it has them) is
        // less steep than _gentleSlopeAngle.
        const auto& polygons = region->IsOptimized() ? region->GetOptimizedPolygons() : region->GetPolygons();
        record->walkable = std::any_of(
            polygons.begin(), polygons.end(),
            [this](const Core::NavPolygon* polygon) { return polygon->GetSlopeAngle() < _gentleSlopeAngle; });
        // Records keep the mesh's region order, which the index lookup in FindCrowdRegion depends
        // on.
        _regions.push_back(std::move(record));
    }
    // The grid must exist before the static obstacles below register with it.
    _motionFieldGrid =
        std::make_unique<MotionFieldGrid>(_navMesh->GetBMin(), _navMesh->GetBMax(), kGridCellSize);
    const Vec3 corners[4] = {
        {-5.0f, 0.0f, -5.0f}, {-5.0f, 0.0f, 5.0f}, {5.0f, 0.0f, 5.0f}, {5.0f, 0.0f, -5.0f}};
    for (const Vec3& corner : corners) {
        _staticObstacles.push_back(std::make_unique<StaticObstacle>(corner, kStaticObstacleSize));
        _motionFieldGrid->Register(_staticObstacles.back().get());
    }
    // NPCs hear of the new mesh only after all crowd data for it exists.
    for (NPC* npc : _agents) {
        npc->OnCrowdMeshChanged(_navMesh);
    }
}

bool AIMainCrowd::Update(float dt) {
    if (_navMesh == nullptr) {
        return false;
    }
    // A zero step does no work and keeps last frame's timings, but still returns true. Without a
    // mesh the result is false.
    if (dt == 0.0f) {
        return true;
    }
    ProfileTimer total;
    UpdateBehaviorTime = 0.0f;
    UpdateResetTime = 0.0f;
    GetObstacles = 0.0f;
    CreateVOs = 0.0f;
    CutVOs = 0.0f;
    AdjustDir = 0.0f;
    ProfileTimer stage;
    // Listeners and scripts may remove agents meanwhile: the bound is read at every step.
    for (std::size_t i = 0; i < _agents.size(); ++i) {
        // Velocity agents follow their paths here: the same fetches as in the update loop below.
        if (i + kPrefetchRecordAhead < _agents.size()) {
            _agents[i + kPrefetchRecordAhead]->PrefetchRecord();
        }
        if (i + kPrefetchAhead < _agents.size()) {
            _agents[i + kPrefetchAhead]->PrefetchPathData();
        }
        // PreUpdate runs for every agent, active or not.
        _agents[i]->PreUpdate(dt);
    }
    PreUpdateTime = stage.ElapsedMs();
    stage.Restart();
    // PreUpdate may have moved agents, so the neighbour grid is rebuilt on its next request.
    InvalidateNeighbourGrid();
    unsigned updated = 0;
    unsigned timed = 0;
    for (std::size_t i = 0; i < _agents.size(); ++i) {
        // Ask for the next NPCs' data early, so their fetches overlap this NPC's work instead of
        // stalling each in turn: the record first, what it points to once it has arrived.
        if (i + kPrefetchRecordAhead < _agents.size()) {
            _agents[i + kPrefetchRecordAhead]->PrefetchRecord();
        }
        if (i + kPrefetchAhead < _agents.size()) {
            _agents[i + kPrefetchAhead]->PrefetchPathData();
        }
        if (i + kPrefetchEnteredAhead < _agents.size()) {
            _agents[i + kPrefetchEnteredAhead]->PrefetchEnteredPolygon();
        }
        if (_agents[i]->IsActive()) {
            // Only every kTimingStride-th active NPC is timed. With a stride of 4 and 10 active
            // NPCs, the 1st, 5th and 9th are timed, so timed is 3.
            _timingNPC = updated++ % kTimingStride == 0;
            timed += _timingNPC ? 1u : 0u;
            _agents[i]->Update(dt);
        }
    }
    _timingNPC = true;
    if (timed > 0) {
        // Scales the sampled stage times up to all updated NPCs: 10 updated and 3 timed multiply
        // each by 10/3.
        const float scale = static_cast<float>(updated) / static_cast<float>(timed);
        for (float* stat :
             {&UpdateBehaviorTime, &UpdateResetTime, &GetObstacles, &CreateVOs, &CutVOs, &AdjustDir}) {
            *stat *= scale;
        }
    }
    NPCUpdateTime = stage.ElapsedMs();
    stage.Restart();
    if (_motionFieldGrid) {
        _motionFieldGrid->UpdateMotionFields();
    }
    MotionFields = stage.ElapsedMs();
    CrowdUpdateTime = total.ElapsedMs();
    return true;
}

void AIMainCrowd::MoveNPCToRegion(NPC* npc, Core::NavRegion* newRegion, Core::NavRegion* oldRegion) {
    // Does nothing without an NPC or a new region, or when the region is unchanged. A null or
    // unknown old region only skips the removal.
    if (npc == nullptr || newRegion == nullptr || newRegion == oldRegion) {
        return;
    }
    if (CrowdRegion* old = FindCrowdRegion(oldRegion)) {
        const auto found = std::find(old->npcs.begin(), old->npcs.end(), npc);
        if (found != old->npcs.end()) {
            old->npcs.erase(found);
        }
    }
    if (CrowdRegion* next = FindCrowdRegion(newRegion)) {
        next->npcs.push_back(npc);
    }
}

const NeighbourGrid& AIMainCrowd::GetNeighbourGrid() {
    // Rebuilt from all agents only on the first request after something marked it stale.
    if (_neighbourGridStale) {
        _neighbourGrid.Rebuild(_agents);
        _neighbourGridStale = false;
    }
    return _neighbourGrid;
}

CrowdRegion* AIMainCrowd::FindCrowdRegion(const Core::NavRegion* region) const {
    if (region == nullptr) {
        return nullptr;
    }
    // Records follow the mesh's region order, so the region's index finds its record at once.
    const int index = region->GetIndex();
    // The fast path needs the index in range and its record to name this region. Otherwise a
    // linear search runs, returning null when no record matches.
    if (index >= 0 && static_cast<std::size_t>(index) < _regions.size() &&
        _regions[index]->region == region) {
        return _regions[index].get();
    }
    const auto found = std::find_if(_regions.begin(), _regions.end(),
                                    [region](const auto& record) { return record->region == region; });
    return found != _regions.end() ? found->get() : nullptr;
}

std::optional<Vec3> AIMainCrowd::GetRandomWalkablePoint(float heightTolerance) const {
    // Without a walkable record the retry loop below would never end, so that case returns
    // nothing.
    if (_navMesh == nullptr ||
        std::none_of(_regions.begin(), _regions.end(), [](const auto& record) { return record->walkable; })) {
        return std::nullopt;
    }
    const CrowdRegion* record = nullptr;
    do {
        // A record is drawn uniformly and redrawn until it is walkable; with a single record the
        // index is 0.
        const std::size_t index =
            _regions.size() < 2 ? 0 : static_cast<std::size_t>(Core::EngineRandom::Next()) % _regions.size();
        record = _regions[index].get();
    } while (!record->walkable);
    Vec3 point;
    // Up to five points are tried. If none lies on a polygon within heightTolerance, the last one
    // drawn is returned anyway.
    for (int attempt = 0; attempt < 5; ++attempt) {
        point = record->region->GetRandomPoint();
        if (_navMesh->FindPolygon(point, heightTolerance, nullptr, 10000.0f) != nullptr) {
            break;
        }
    }
    return point;
}

std::vector<std::string> AIMainCrowd::GetReportLines() const {
    // Each line is formatted into a 96-byte buffer, so longer text is cut off.
    const auto line = [](const char* format, double value) {
        char buffer[96];
        std::snprintf(buffer, sizeof(buffer), format, value);
        return std::string(buffer);
    };
    char count[64];
    std::snprintf(count, sizeof(count), "[ Nr NPC's: %d ]", static_cast<int>(GetAgentsCount()));
    // Obstacle Avoidance is the sum of the four parts listed under it.
    return {count,
            line("[ CrowdUpdateTime: %.6g ]", CrowdUpdateTime),
            line("[ * PreUpdateTime: %.6g ]", PreUpdateTime),
            line("[ * NPCUpdateTime: %.6g ]", NPCUpdateTime),
            line("[  * UpdateBehaviorTime: %.6g ]", UpdateBehaviorTime),
            line("[   * Obstacle Avoidance: %.6g ]", GetObstacles + CreateVOs + CutVOs + AdjustDir),
            line("[    - GetObstacles: %.6g ]", GetObstacles),
            line("[    - CreateVOs: %.6g ]", CreateVOs),
            line("[    - CutVOs: %.6g ]", CutVOs),
            line("[    - AdjustDir: %.6g ]", AdjustDir),
            line("[  * UpdateResetTime: %.6g ]", UpdateResetTime),
            line("[ * MotionFields: %.6g ]", MotionFields)};
}

void AIMainCrowd::ShowReport() const {
    for (const std::string& text : GetReportLines()) {
        globalEngine.ShowDebugMessage(text);
    }
}
