#pragma once
// The AI main of pedestrians: region records, slope limits, the motion-field grid, timing statistics.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "aimain/AIMain.h"
#include "aimain/crowd/NPC.h"
#include "aimain/crowd/NeighbourGrid.h"
#include "aimain/crowd/PolygonWalls.h"

namespace Core {
class NavRegion;
}
class MotionFieldGrid;
class StaticObstacle;

/// One region of the crowd mesh: the NPCs whose current polygon lies in it, and whether people can
/// walk there at all.
struct CrowdRegion {
    Core::NavRegion* region = nullptr;  // not owned
    /// In order of arrival (not owned).
    std::vector<NPC*> npcs;
    bool walkable = false;
};

/// Runs the NPCs of one crowd navigation mesh: pre-update of all, update of the active ones, then the
/// motion fields, with the time of each stage kept for the debug report.
class AIMainCrowd : public AIMain<NPC> {
public:
    static constexpr float kGridCellSize = 6.0f;
    static constexpr float kStaticObstacleSize = 2.0f;
    /// How many NPCs ahead of the one updating the frame's loops ask for the record, and for what the
    /// record points to (once the record has arrived).
    static constexpr std::size_t kPrefetchRecordAhead = 8;
    static constexpr std::size_t kPrefetchAhead = 4;
    /// How many NPCs ahead the update loop asks for the polygon the current node leads into (it reads
    /// the node, asked for `kPrefetchAhead` NPCs ahead).
    static constexpr std::size_t kPrefetchEnteredAhead = 2;
    /// One NPC in this many has its stages timed during the frame; the stage times are scaled up to
    /// all at the frame's end (reading the clock for every NPC cost a few per cent of the frame).
    static constexpr unsigned kTimingStride = 8;

    AIMainCrowd();
    /// Agents first (velocity agents leave their grid cells), then the grid's obstacles, then the grid.
    ~AIMainCrowd() override;

    /// False without a nav mesh; true otherwise (a zero frame time does nothing).
    bool Update(float dt) override;
    /// Region records, their walkability and the grid, rebuilt from scratch for the new mesh.
    void OnNavMeshSet() override;
    /// The NPC class of the type datum (Default, Player, CrewMember, Drowning, 4: VelocityAgent; any
    /// other value or none: a plain NPC).
    AIAgentBase* CreateAgent(Core::I3DObject* object, const int* typeData) override;
    /// Takes the agent out of every region record.
    void OnRemoveAgent(AIAgentBase* agent) override;
    void DestroyAgent(AIAgentBase* agent) override;

    /// Moves the NPC's entry from the old region's record to the new one's (nothing when they are the
    /// same or the new one is null).
    void MoveNPCToRegion(NPC* npc, Core::NavRegion* newRegion, Core::NavRegion* oldRegion);
    /// The record of a region; null when it has none.
    CrowdRegion* FindCrowdRegion(const Core::NavRegion* region) const;
    /// A random point of a random walkable region that lies on the mesh within the height tolerance
    /// (the last drawn after five tries); none when no region is walkable.
    std::optional<OrloMathLib::Vec3> GetRandomWalkablePoint(float heightTolerance) const;
    /// The report lines of the crowd debug display, in order.
    std::vector<std::string> GetReportLines() const;
    /// Shows the report lines on the engine's debug message line.
    void ShowReport() const;

    /// Positions of the NPCs on the mesh by grid cell, brought up to date first when they changed.
    const NeighbourGrid& GetNeighbourGrid();
    /// Positions changed outside the frame's moves (a new NPC, a teleport, a removal): the neighbour
    /// grid is rebuilt at its next use.
    void InvalidateNeighbourGrid() { _neighbourGridStale = true; }

    /// The walls near each polygon of the mesh, shared by the NPCs' wall sensors.
    const PolygonWalls& GetPolygonWalls() const { return _polygonWalls; }
    /// Changes whenever the region records are rebuilt (a new mesh).
    unsigned GetRegionGeneration() const { return _regionGeneration; }
    MotionFieldGrid* GetMotionFieldGrid() const { return _motionFieldGrid.get(); }
    const std::vector<std::unique_ptr<CrowdRegion>>& GetRegions() const { return _regions; }
    float GetGentleSlopeAngle() const { return _gentleSlopeAngle; }
    float GetSteepSlopeAngle() const { return _steepSlopeAngle; }
    float GetMaxSlopeAngle() const { return _maxSlopeAngle; }
    NPC* AtNPC(unsigned index) const { return index < _agents.size() ? _agents[index] : nullptr; }
    /// Whether the stages of the NPC updating now are timed (always, outside the frame's loop).
    bool IsTimingNPC() const { return _timingNPC; }

    // Timing statistics of the last frame, milliseconds (the NPCs' behaviours add to some of them).
    float CrowdUpdateTime = 0.0f;
    float UpdateBehaviorTime = 0.0f;
    float UpdateResetTime = 0.0f;
    float GetObstacles = 0.0f;
    float CreateVOs = 0.0f;
    float CutVOs = 0.0f;
    float AdjustDir = 0.0f;
    float MotionFields = 0.0f;
    float PreUpdateTime = 0.0f;
    float NPCUpdateTime = 0.0f;

private:
    /// Drops the grid's obstacles, the grid and the region records (NPCs leave their cells first).
    void ClearMeshData();

    float _gentleSlopeAngle = 35.0f;
    float _steepSlopeAngle = 60.0f;
    float _maxSlopeAngle = 80.0f;
    std::vector<std::unique_ptr<CrowdRegion>> _regions;
    unsigned _regionGeneration = 0;
    std::unique_ptr<MotionFieldGrid> _motionFieldGrid;
    std::vector<std::unique_ptr<StaticObstacle>> _staticObstacles;
    /// Rebuilt once a frame (and after out-of-frame moves); NPCs moving during the frame keep the cell
    /// of the frame's start, which is at most one step away.
    NeighbourGrid _neighbourGrid;
    PolygonWalls _polygonWalls;
    bool _neighbourGridStale = true;
    bool _timingNPC = true;
};
