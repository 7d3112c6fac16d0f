#pragma once
// The helm's decision: a yaw change relative to the current heading, a speed and its score.

#include <cfloat>

/// One action of the helm; a score of -FLT_MAX means that no decision was made.
struct HelmAction {
    float yaw = 0.0f;  ///< wanted change of heading (target yaw minus current yaw), radians
    float speed = 0.0f;
    float score = -FLT_MAX;

    /// (0, 0, -FLT_MAX): hold course and stop, nothing was decided.
    static constexpr HelmAction None() { return HelmAction{}; }
};
