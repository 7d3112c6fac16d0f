/*
 * Runs one vessel's helm search. PrepareSolve saves the remaining turn to the target yaw and the
 * last best speed as the previous action, then resets the best. Solve refreshes each behaviour's
 * pieces and notes which piece lists are sorted by low yaw. It then starts Expand at the last
 * behaviour with a root piece spanning every yaw and speed. Each piece's CombineInto receives the
 * solver and the level index, and RecordLeaf keeps the best leaf action. After the search,
 * hysteresis may restore the previous action.
 */
#include "aimain/vessels/helm/IvPSolver.h"

#include <algorithm>
#include <cfloat>
#include <cstdio>

#include "OrloMathLib/HorizontalGeometry.h"
#include "aimain/vessels/VesselAgentConfigurationManager.h"
#include "aimain/vessels/helm/Behavior.h"
#include "aimain/vessels/helm/EnvironmentAvoidanceBehavior.h"
#include "aimain/vessels/helm/EnvironmentVessel.h"
#include "aimain/vessels/helm/GoalBehavior.h"
#include "aimain/vessels/helm/HelmVessel.h"
#include "aimain/vessels/helm/IvPPiece.h"

using HorizontalGeometry::kPi;
using HorizontalGeometry::kTwoPi;

namespace {

/// The previous action counts only when its score beats this, at a speed above kHysteresisMinSpeed,
/// and a new optimum must beat it by the factor (the float 1.02 widened to double).
constexpr double kHysteresisMinScore = 0.01;
constexpr double kHysteresisMinSpeed = 5.0;
constexpr double kHysteresisFactor = static_cast<double>(1.02f);

// dynamic_cast, so subclasses of GoalBehavior count as goal behaviours too.
bool IsGoalBehavior(const Behavior* behaviour) {
    return dynamic_cast<const GoalBehavior*>(behaviour) != nullptr;
}

}  // namespace

// The previous-action flag is read once here, so later configuration changes are not seen by this
// solver.
IvPSolver::IvPSolver(HelmVessel* vessel)
    : _vessel(vessel),
      _bestScore(-FLT_MAX),
      _previousScore(-FLT_MAX),
      _doPreviousActionCheck(vessel->GetConfigurationBool(VesselKey::DoPreviousActionCheck)) {}

IvPSolver::~IvPSolver() = default;

// Clearing also drops any speed-command behaviour already added. The goal behaviour, when
// configured, lands at index 0, the innermost level.
void IvPSolver::BuildBehaviours() {
    _behaviours.clear();
    if (_vessel->GetConfigurationBool(VesselKey::HasGoalBehavior)) {
        AddBehaviour(std::make_unique<GoalBehavior>(_vessel));
    }
    if (_vessel->GetConfigurationBool(VesselKey::HasEnvironmentAvoidanceBehavior)) {
        // The avoidance probes the water through the vessel's own view of its hull and path.
        if (auto* environment = dynamic_cast<EnvironmentVessel*>(_vessel)) {
            AddBehaviour(std::make_unique<EnvironmentAvoidanceBehavior>(_vessel, environment));
        }
    }
}

void IvPSolver::AddBehaviour(std::unique_ptr<Behavior> behaviour) {
    // A behaviour disabled here stays in the list and still forms a search level: Expand
    // substitutes the neutral piece for it.
    if (_vessel->GetDoLODCheck() && _vessel->GetLODLevel() == 0 && !IsGoalBehavior(behaviour.get())) {
        behaviour->SetEnabled(false);
    }
    _behaviours.push_back(std::move(behaviour));
}

void IvPSolver::SetBehavioursEnabled(bool enabled, bool goalOnly) {
    for (const std::unique_ptr<Behavior>& behaviour : _behaviours) {
        if (!goalOnly || IsGoalBehavior(behaviour.get())) {
            behaviour->SetEnabled(enabled);
        }
    }
}

void IvPSolver::RemoveFinishedBehaviours() {
    // Walks from the back so that erasing a slot never shifts slots still to be visited. A
    // successor keeps its predecessor's level in the search but is not itself checked for being
    // finished until the next call.
    for (std::size_t slot = _behaviours.size(); slot-- > 0;) {
        if (!_behaviours[slot]->IsFinished()) {
            continue;
        }
        if (std::unique_ptr<Behavior> successor = _behaviours[slot]->TakeSuccessor()) {
            _behaviours[slot] = std::move(successor);
        } else {
            _behaviours.erase(_behaviours.begin() + static_cast<std::ptrdiff_t>(slot));
        }
    }
}

void IvPSolver::PrepareSolve() {
    _evaluatedCount = 0;
    if (_collector != nullptr) {
        _collector->ClearPieces();
    }
    // Stored as the previous yaw because the solver's yaw is a change relative to the current
    // heading.
    _previousYaw = HorizontalGeometry::WrapByOneTurn(_vessel->GetTargetYaw() - _vessel->GetYaw());
    _previousSpeed = _bestSpeed;
    // Set to -1 so that the hysteresis stays off unless the search raises it above 0.01 through
    // SetPreviousScore.
    _previousScore = -1.0f;
    _bestYaw = 0.0f;
    _bestSpeed = 0.0f;
    _bestScore = -FLT_MAX;
    // A newly ordered speed command is appended last, so it becomes the outermost level of this
    // solve.
    if (std::unique_ptr<Behavior> speedBehaviour = _vessel->TakeNewSpeedCommandBehavior()) {
        AddBehaviour(std::move(speedBehaviour));
    }
}

void IvPSolver::Solve() {
    PrepareSolve();
    // With no behaviours, the action stays at yaw 0, speed 0 and score -FLT_MAX, and no hysteresis
    // is applied.
    if (_behaviours.empty()) {
        return;
    }
    for (const std::unique_ptr<Behavior>& behaviour : _behaviours) {
        // A behaviour that already has pieces updates them in place. SpeedCommandBehavior's update
        // does nothing, so its first pieces are kept.
        if (!behaviour->GetPieces().empty()) {
            behaviour->UpdatePieces();
        } else {
            behaviour->ClearPieces();
            behaviour->ComputePieces();
        }
    }
    // Recomputed on every solve because updates may reorder or replace pieces.
    _yawOrdered.assign(_behaviours.size(), false);
    for (std::size_t i = 0; i < _behaviours.size(); ++i) {
        _yawOrdered[i] =
            std::is_sorted(_behaviours[i]->GetPieces().begin(), _behaviours[i]->GetPieces().end(),
                           [](const IvPPiece* a, const IvPPiece* b) { return a->yawLow < b->yawLow; });
    }
    // The root box covers yaw -π..π and speed 0..max speed; the search narrows it level by level.
    const IvPPiece root(-kPi, kPi, 0.0f, _vessel->GetMaxSpeed(), 0.0f, 0.0f, 0.0f);
    const int last = static_cast<int>(_behaviours.size()) - 1;
    Expand(*_behaviours.back(), root, last);

    // Example: previous score 0.5 at speed 8 requires a new best of at least about 0.51, so a best
    // of 0.505 gives way to the previous action. A previous speed of 5 or less, or a score of 0.01
    // or less, disables this.
    if (_doPreviousActionCheck && _previousScore > kHysteresisMinScore &&
        _previousSpeed > kHysteresisMinSpeed && _bestScore < _previousScore * kHysteresisFactor) {
        _bestYaw = _previousYaw;
        _bestSpeed = _previousSpeed;
        _bestScore = _previousScore;
    }
}

void IvPSolver::Expand(const Behavior& behaviour, const IvPPiece& combined, int index) {
    const float weight = behaviour.GetPriority();
    if (!behaviour.IsEnabled()) {
        // The disabled behaviour still passes its priority as the weight.
        NeutralPiece.CombineInto(combined, index, *this, weight);
        return;
    }
    // Most pieces miss the combined box: skip those before the virtual call, and when the pieces come in
    // order of their low yaw stop at the first that starts beyond the box (so do all after it).
    const bool yawOrdered = static_cast<std::size_t>(index) < _yawOrdered.size() && _yawOrdered[index];
    for (const IvPPiece* piece : behaviour.GetPieces()) {
        // Example: with combined.yawHigh 0.5, the first sorted piece whose yawLow + tolerance
        // reaches 0.5 ends the loop.
        if (yawOrdered && !(combined.yawHigh > piece->yawLow + IvPPiece::kTolerance)) {
            break;
        }
        if (IvPPiece::Intersects(combined, *piece)) {
            piece->CombineInto(combined, index, *this, weight);
        }
    }
}

void IvPSolver::RecordLeaf(const IvPPiece& leaf, const HelmAction& best) {
    ++_evaluatedCount;
    // Strictly greater, so on a tie the first leaf reached keeps the action.
    if (best.score > _bestScore) {
        _bestYaw = best.yawChange;
        _bestSpeed = best.speed;
        _bestScore = best.score;
    }
    if (_collector != nullptr) {
        _collector->TakePiece(new IvPPiece(leaf));
    }
}

void IvPSolver::SetCollector(std::unique_ptr<Behavior> collector) {
    // Any earlier collector is destroyed here.
    _collector = std::move(collector);
}

void IvPSolver::DeleteCollector() {
    _collector.reset();
}

// The next Solve's PrepareSolve takes this speed as the previous speed.
void IvPSolver::SetAction(const HelmAction& action) {
    _bestYaw = action.yawChange;
    _bestSpeed = action.speed;
    _bestScore = action.score;
}

void IvPSolver::DebugDraw(CoreFramework::DebugRenderer* renderer) const {
    if (renderer == nullptr) {
        return;
    }
    float extra = 0.0f;
    for (const std::unique_ptr<Behavior>& behaviour : _behaviours) {
        behaviour->DebugDraw(renderer, extra);
        // Each behaviour draws 2 units further offset than the one before it; the collector
        // follows the last behaviour.
        extra += 2.0f;
    }
    if (_collector != nullptr) {
        _collector->DebugDraw(renderer, extra);
    }
}

std::string IvPSolver::GetDescription() const {
    char text[192];
    // Output longer than the 192-byte buffer is cut by snprintf; the behaviour lines are appended
    // without a limit.
    std::snprintf(text, sizeof(text),
                  "\nIvP: Action (yaw %.1lf, sp %.1lf, sc %.2lf)\n Number of behaviors: %i (%i pieces)",
                  static_cast<double>(_bestYaw), static_cast<double>(_bestSpeed),
                  static_cast<double>(_bestScore), static_cast<int>(_behaviours.size()), _evaluatedCount);
    std::string description = text;
    for (const std::unique_ptr<Behavior>& behaviour : _behaviours) {
        description += "\n  - ";
        description += behaviour->GetDescription();
    }
    return description;
}
