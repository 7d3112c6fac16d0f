#include "aimain/animals/Breaching.h"

namespace WhaleStates {

Breaching* Breaching::Instance() {
    static Breaching instance;
    return &instance;
}

// code, entry depth, execute depth, band top, animationLength, rises at cruising speed, ends when too high
Breaching::Breaching() : SurfaceDisplay(DisplayShape{5, -7.5f, -7.5f, -7.2f, 124.17f, false, true}) {}

}  // namespace WhaleStates
