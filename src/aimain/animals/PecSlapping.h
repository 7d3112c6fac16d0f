#pragma once
// The whale state PecSlapping: a surface display (animation code 2).

#include "aimain/animals/SurfaceDisplay.h"

namespace WhaleStates {

/// Slaps the water with a pectoral fin.
class PecSlapping final : public SurfaceDisplay {
public:
    static PecSlapping* Instance();
    const char* GetName() const override { return "PecSlapping"; }

private:
    PecSlapping();
};

}  // namespace WhaleStates
