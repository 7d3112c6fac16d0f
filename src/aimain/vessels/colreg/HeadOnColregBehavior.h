#pragma once
// Give way to a vessel met head-on (or already overlapping, or coming up from astern).

#include "aimain/vessels/colreg/ColregBehavior.h"

/// Keeps out of the other hull's bearing sector, preferring a turn to starboard over one to port.
class HeadOnColregBehavior : public ColregBehavior {
public:
    using ColregBehavior::ColregBehavior;
    void ComputePieces() override;
};
