/*
 * Reuse timer of a deployment point, measured with the engine's performance counter.
 */
#include "aimain/DeployPoint.h"

#include "Core/EngineClock.h"

void DeployPoint::ClearReuseTimer() {
    running = false;
    lastUse = 0;
}

void DeployPoint::StartReuseTimer() {
    running = true;
    lastUse = Core::EngineClock::QueryPerformanceCounter();
}

bool DeployPoint::IsAvailable() const {
    if (!running) {
        return true;
    }
    // Counter ticks times 1000, divided by ticks per second, give milliseconds: 3000 ticks at 1000
    // Hz is 3000 ms, so the point is still resting.
    const double elapsedMs = static_cast<double>(Core::EngineClock::QueryPerformanceCounter() - lastUse) *
                             1000.0 / static_cast<double>(Core::EngineClock::QueryPerformanceFrequency());
    return elapsedMs < 0.000001 || elapsedMs > kReuseMilliseconds;
}
