#include "aimain/animals/PecSlapping.h"

namespace WhaleStates {

PecSlapping* PecSlapping::Instance() {
    static PecSlapping instance;
    return &instance;
}

// code, entry depth, execute depth, band top, animationLength, rises at cruising speed, ends when too high
PecSlapping::PecSlapping() : SurfaceDisplay(DisplayShape{2, -6.3f, -5.3f, -5.1f, -1.0f, true, false}) {}

}  // namespace WhaleStates
