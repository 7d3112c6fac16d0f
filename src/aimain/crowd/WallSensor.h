#pragma once
// Keeps an NPC clear of the mesh's outline: the walls near it, two feelers and a clearance test.

#include <memory>
#include <span>
#include <vector>

#include "OrloMathLib/OrloMathLib.h"
#include "aimain/crowd/PolygonWalls.h"

namespace Core {
class NavEdge;
class NavPolygon;
}  // namespace Core
class NPC;

/// The outline edges around one NPC: the crowd's shared list of the polygon it stands in, or, for a
/// range wider than the shared lists cover, its own breadth-first walk over the polygons in reach;
/// bends the NPC's direction away from walls its feelers touch.
class WallSensor {
public:
    static constexpr float kDefaultLookAhead = 3.5f;
    /// An own wall list is built this much wider than asked and kept until the NPC has moved this far
    /// (or left the polygons it was built from): every wall within the asked range is still in it.
    static constexpr float kRebuildDistance = 1.0f;

    explicit WallSensor(NPC* npc, float lookAhead = kDefaultLookAhead) : _npc(npc), _lookAhead(lookAhead) {}

    /// Two feelers at ± the NPC's radius reach `lookAhead` along the direction; every wall they cross
    /// pushes the direction away from that side. True when a feeler hit; the pushes cancelling out
    /// leave the direction as it was.
    bool SteerAwayFromWalls(OrloMathLib::Vec3& direction, bool& leftHit, bool& rightHit);
    /// True when no wall is closer than the NPC's minimum radius; otherwise the nearest such wall's
    /// closest point and edge go to the outputs (when given).
    bool CheckClearance(float extraRange, OrloMathLib::Vec3* closestOut, Core::NavEdge** edgeOut);
    /// The wall list must be brought up to date before its next use.
    void MarkDirty() { _dirty = true; }
    /// Drops the wall list (the mesh changed), so the next use looks the walls up afresh.
    void Forget() {
        _walls = {};
        _own.reset();
        _dirty = true;
    }
    /// Makes the wall list hold every outline edge within `range` of the NPC (and possibly more).
    void Rebuild(float range);

    std::span<const PolygonWalls::Wall> GetWalls() const { return _walls; }
    float GetLeftWallDistance() const { return _leftWallDistance; }
    float GetRightWallDistance() const { return _rightWallDistance; }
    float GetNearestWallDistance() const { return _nearestWallDistance; }
    float GetLookAhead() const { return _lookAhead; }
    void SetLookAhead(float lookAhead) { _lookAhead = lookAhead; }
    bool IsDirty() const { return _dirty; }

private:
    /// A wall list of the NPC's own, for ranges the shared lists do not cover (made when first needed).
    struct OwnList {
        std::vector<PolygonWalls::Wall> walls;
        std::vector<Core::NavPolygon*> visited;  // polygons the last walk reached
        OrloMathLib::Vec3 builtAt;
        float builtRange = -1.0f;
    };

    /// The breadth-first walk from the current polygon into the own list.
    void WalkOwnList(Core::NavPolygon* start, float range);

    NPC* _npc;  // the owner
    float _leftWallDistance = 0.0f;
    float _rightWallDistance = 0.0f;
    float _lookAhead;
    float _nearestWallDistance = -1.0f;
    bool _dirty = true;
    /// The list in use: the crowd's shared one of the current polygon, or the own one.
    std::span<const PolygonWalls::Wall> _walls;
    std::unique_ptr<OwnList> _own;
};
