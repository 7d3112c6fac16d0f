#include "aimain/animals/SpyHopping.h"

namespace WhaleStates {

SpyHopping* SpyHopping::Instance() {
    static SpyHopping instance;
    return &instance;
}

// code, entry depth, execute depth, band top, animationLength, rises at cruising speed, ends when too high
SpyHopping::SpyHopping() : SurfaceDisplay(DisplayShape{4, -5.5f, -5.5f, -5.3f, 733.33f, false, false}) {}

}  // namespace WhaleStates
