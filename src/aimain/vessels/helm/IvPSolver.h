#pragma once
// The vessel's helm: combines its behaviours' pieces and picks the best (yaw change, speed).

#include <memory>
#include <string>
#include <vector>

#include "aimain/vessels/HelmAction.h"

class Behavior;
class HelmVessel;
class IvPPiece;

namespace CoreFramework {
class DebugRenderer;
}

/// Interval-programming helm of one vessel. Owns its behaviours; index 0 is the innermost level of the
/// search, the last behaviour the outermost.
class IvPSolver {
public:
    explicit IvPSolver(HelmVessel* vessel);
    IvPSolver(const IvPSolver&) = delete;
    IvPSolver& operator=(const IvPSolver&) = delete;
    ~IvPSolver();

    /// Replaces every behaviour by the standing ones the configuration asks for. Runs when the vessel is
    /// built, before any order: a speed-command behaviour is deleted only once its order finished it.
    void BuildBehaviours();
    /// Appends; while only the goal behaviour may run (level of detail 0) any other behaviour joins
    /// disabled.
    void AddBehaviour(std::unique_ptr<Behavior> behaviour);
    /// Switches every behaviour, or only the goal behaviours, on or off.
    void SetBehavioursEnabled(bool enabled, bool goalOnly);
    /// Deletes the finished behaviours; a successor takes its predecessor's place in the list.
    void RemoveFinishedBehaviours();
    /// Picks the action; read it with GetAction.
    void Solve();
    /// One level of the search: combines each of the behaviour's pieces (the neutral piece when it is
    /// disabled) into combined.
    void Expand(const Behavior& behaviour, const IvPPiece& combined, int index);

    /// The behaviour that receives every evaluated leaf piece (debug display); null for none.
    void SetCollector(std::unique_ptr<Behavior> collector);
    Behavior* GetCollector() const { return _collector.get(); }
    void DeleteCollector();

    void DebugDraw(CoreFramework::DebugRenderer* renderer) const;
    /// "\nIvP: Action (...)\n Number of behaviors: ..." followed by one line per behaviour.
    std::string GetDescription() const;

    HelmAction GetAction() const { return {_bestYaw, _bestSpeed, _bestScore}; }
    /// Writes the result directly (a command's own action, or hold course and stop).
    void SetAction(const HelmAction& action);
    HelmAction GetPreviousAction() const { return {_previousYaw, _previousSpeed, _previousScore}; }
    int GetEvaluatedCount() const { return _evaluatedCount; }
    const std::vector<std::unique_ptr<Behavior>>& GetBehaviours() const { return _behaviours; }
    Behavior* GetBehaviour(int index) const { return _behaviours[static_cast<std::size_t>(index)].get(); }
    bool GetDoPreviousActionCheck() const { return _doPreviousActionCheck; }

    // Leaf bookkeeping of the search (called by the pieces).
    void SetPreviousScore(float score) { _previousScore = score; }
    /// Counts an evaluated leaf, keeps its best action when strictly better than the best so far, and
    /// hands a copy of the leaf to the collector when there is one.
    void RecordLeaf(const IvPPiece& leaf, const HelmAction& best);

private:
    void PrepareSolve();

    HelmVessel* _vessel;
    std::vector<std::unique_ptr<Behavior>> _behaviours;
    float _bestYaw = 0.0f;
    float _bestSpeed = 0.0f;
    float _bestScore;
    float _previousYaw = 0.0f;
    float _previousSpeed = 0.0f;
    float _previousScore;
    std::unique_ptr<Behavior> _collector;
    int _evaluatedCount = 0;
    /// Per behaviour of this solve: its pieces come in order of their low yaw.
    std::vector<bool> _yawOrdered;
    bool _doPreviousActionCheck;
};
