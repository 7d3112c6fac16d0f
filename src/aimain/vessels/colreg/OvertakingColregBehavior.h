#pragma once
// Give way to the vessel being overtaken.

#include "aimain/vessels/colreg/ColregBehavior.h"

/// Keeps out of the overtaken hull's bearing sector, passing it on either side.
class OvertakingColregBehavior : public ColregBehavior {
public:
    using ColregBehavior::ColregBehavior;
    void ComputePieces() override;
};
