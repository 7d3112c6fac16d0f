#pragma once
// The whale state Breaching: a surface display (animation code 5).

#include "aimain/animals/SurfaceDisplay.h"

namespace WhaleStates {

/// Leaps out of the water.
class Breaching final : public SurfaceDisplay {
public:
    static Breaching* Instance();
    const char* GetName() const override { return "Breaching"; }

private:
    Breaching();
};

}  // namespace WhaleStates
