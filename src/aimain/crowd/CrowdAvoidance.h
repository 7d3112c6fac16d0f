#pragma once
// Steers an NPC past the most threatening neighbour ahead of it.

#include <cstdint>
#include <vector>

#include "OrloMathLib/OrloMathLib.h"

class AIMainCrowd;
class NPC;
struct CrowdRegion;

/// One NPC's avoidance of other NPCs: gathers the neighbours in reach from the crowd's neighbour grid, finds
/// the nearest one two side rays run into, and picks a side to pass it on that both NPCs agree on.
class CrowdAvoidance {
public:
    static constexpr float kDefaultNeighbourFactor = 6.0f;

    CrowdAvoidance(AIMainCrowd* aiMain, NPC* npc, float neighbourFactor = kDefaultNeighbourFactor)
        : _aiMain(aiMain), _npc(npc), _neighbourFactor(neighbourFactor) {}

    /// The direction to walk instead of `desired`: true with a unit `out` when a threat made it turn,
    /// false with out = desired otherwise.
    bool AdjustDirection(const OrloMathLib::Vec3& desired, OrloMathLib::Vec3& out);
    /// The NPCs on the mesh within the square of half-side 1.5 × `range` around the NPC (seen from
    /// above), from the crowd's neighbour grid; may include the owner.
    void GatherNeighbours(float range);
    /// Looks `lookAhead` along the desired direction for the nearest neighbour to pass; sets the
    /// threat and its side. True when there is one.
    bool FindThreat(const OrloMathLib::Vec3& desired, float lookAhead);
    /// Aim point beside the threat, as a direction from the NPC (not normalised).
    OrloMathLib::Vec3 AvoidingDirection(const OrloMathLib::Vec3& desired) const;

    /// Drops every reference to an NPC that leaves the crowd.
    void Forget(const NPC* npc);

    NPC* GetThreat() const { return _threat; }
    int GetSide() const { return _side; }
    NPC* GetPreviousThreat() const { return _previousThreat; }
    int GetPreviousSide() const { return _previousSide; }
    float GetNeighbourFactor() const { return _neighbourFactor; }
    void SetNeighbourFactor(float factor) { _neighbourFactor = factor; }
    const std::vector<NPC*>& GetNeighbours() const { return _neighbours; }

private:
    AIMainCrowd* _aiMain;  // not owned
    NPC* _npc;             // the owner
    NPC* _threat = nullptr;
    NPC* _previousThreat = nullptr;
    // Sides are +1, −1 or 0: a byte each keeps the avoidance of every NPC eight bytes smaller.
    std::int8_t _side = 0;
    std::int8_t _previousSide = 0;
    float _neighbourFactor;
    std::vector<NPC*> _neighbours;
};
