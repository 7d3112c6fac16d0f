#pragma once
// The whale state SpyHopping: a surface display (animation code 4).

#include "aimain/animals/SurfaceDisplay.h"

namespace WhaleStates {

/// Rises upright to look around above the water.
class SpyHopping final : public SurfaceDisplay {
public:
    static SpyHopping* Instance();
    const char* GetName() const override { return "SpyHopping"; }

private:
    SpyHopping();
};

}  // namespace WhaleStates
