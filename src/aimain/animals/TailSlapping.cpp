#include "aimain/animals/TailSlapping.h"

namespace WhaleStates {

TailSlapping* TailSlapping::Instance() {
    static TailSlapping instance;
    return &instance;
}

// code, entry depth, execute depth, band top, animationLength, rises at cruising speed, ends when too high
TailSlapping::TailSlapping() : SurfaceDisplay(DisplayShape{3, -7.5f, -7.5f, -7.0f, 197.5f, false, false}) {}

}  // namespace WhaleStates
