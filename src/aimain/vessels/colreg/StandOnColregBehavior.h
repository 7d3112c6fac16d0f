#pragma once
// Stand on: keep course and speed, until close quarters call for stopping.

#include <string>

#include "aimain/vessels/colreg/ColregBehavior.h"

/// Prefers the current heading and speed; once the predicted time to collision has run out while a
/// collision is still predicted (close quarters) it prefers to stop, for the rest of the encounter.
class StandOnColregBehavior : public ColregBehavior {
public:
    using ColregBehavior::ColregBehavior;
    void ComputePieces() override;
    /// The base description, then " CQ!" in close quarters.
    std::string GetDescription() const override;
    bool IsCloseQuarters() const { return _closeQuarters; }

private:
    bool _closeQuarters = false;
};
