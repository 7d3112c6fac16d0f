#pragma once
// Figures of the crowds of a run: NPC trace records, arrivals, stuck people, resets, overlaps.

#include <array>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "OrloMathLib/OrloMathLib.h"

class AIMainBase;
class AIMainCrowd;
class NPC;

namespace Seasim {

class CrowdScene;
class RunRecorder;
class SceneWorld;

/// What one crowd main did over the run.
struct CrowdFigures {
    std::string main;
    long npcs = 0;
    long arrivals = 0;
    /// People who made no progress for 10 s while following a path (each counted once).
    long stuck = 0;
    long resets = 0;
    /// Drowning people the rescuer stayed near long enough (each counted once).
    long rescued = 0;
    /// Deepest overlap of two people's discs: metres and as a share of the smaller radius.
    double deepestOverlap = 0.0;
    double deepestOverlapShare = 0.0;
    double deepestOverlapAt = 0.0;
    std::vector<const NPC*> notArrived;
};

/// Watches every crowd main of the run after each frame and samples its NPCs into trace records.
class CrowdReadout {
public:
    /// Seconds without 0.1 m of progress along a path that count as stuck.
    static constexpr double kStuckSeconds = 10.0;

    /// The NPCs' trace records go out through recorder's trace as they are sampled.
    CrowdReadout(const SceneWorld& world, const CrowdScene& crowds, RunRecorder& recorder)
        : _world(world), _crowds(crowds), _recorder(recorder) {}

    /// The crowd mains among the script's mains (named by their order).
    void Watch(const std::vector<AIMainBase*>& mains);
    void AfterFrame(double t, double dt);
    /// Writes one trace record per NPC due at time t.
    void Sample(double t);

    std::vector<CrowdFigures> Figures() const;
    nlohmann::ordered_json ToJson() const;
    std::string Table() const;
    /// One line per failed crowd expectation of the scene.
    std::vector<std::string> CheckExpectations() const;
    /// Replay data: per NPC its name and samples [t, x, z, heading, radius, state, speed, animation].
    nlohmann::json ReplayData() const;

private:
    struct Watched {
        const NPC* npc = nullptr;
        double seenAt = -1.0;
        double progressAt = 0.0;
        OrloMathLib::Vec3 progressFrom;
        bool stuck = false;
        long arrivals = 0;
        bool arrived = false;
        bool rescued = false;
        int lastResets = 0;
        double sampledAt = -1e9;
        std::vector<std::array<double, 8>> samples;
    };
    struct Crowd {
        AIMainCrowd* main = nullptr;
        std::string name;
        std::map<const NPC*, Watched> npcs;
        CrowdFigures figures;
    };
    std::string NameOf(const NPC* npc) const;
    void MeasureOverlaps(Crowd& crowd, double t);

    const SceneWorld& _world;
    const CrowdScene& _crowds;
    std::vector<Crowd> _watched;
    RunRecorder& _recorder;
    std::vector<const NPC*> _order;  // scratch of the overlap sweep
};

}  // namespace Seasim
