#pragma once
// Give way to a crossing vessel by passing astern of it.

#include "aimain/vessels/colreg/ColregBehavior.h"

/// Keeps out of the sector of the other hull and of the predicted meeting rectangle, at no more than
/// the preferred speed, preferring a turn to starboard (under the other's stern).
class CrossingColregBehavior : public ColregBehavior {
public:
    using ColregBehavior::ColregBehavior;
    void ComputePieces() override;
};
