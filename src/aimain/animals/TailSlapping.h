#pragma once
// The whale state TailSlapping: a surface display (animation code 3).

#include "aimain/animals/SurfaceDisplay.h"

namespace WhaleStates {

/// Slaps the water with its tail.
class TailSlapping final : public SurfaceDisplay {
public:
    static TailSlapping* Instance();
    const char* GetName() const override { return "TailSlapping"; }

private:
    TailSlapping();
};

}  // namespace WhaleStates
