#pragma once
// Wall-clock interval for the crowd's timing statistics.

#include <cstdint>

#include "Core/EngineClock.h"

/// Milliseconds since construction (or the last Restart) on the real performance counter: profiling
/// figures must not follow the simulated clock. A timer made idle reads no clock and adds nothing.
class ProfileTimer {
public:
    explicit ProfileTimer(bool running = true)
        : _start(running ? Core::EngineClock::RealCounter() : 0), _running(running) {}

    void Restart() { _start = Core::EngineClock::RealCounter(); }
    float ElapsedMs() const {
        constexpr double kMsPerTick = 1000.0 / static_cast<double>(Core::EngineClock::kFrequency);
        return static_cast<float>(static_cast<double>(Core::EngineClock::RealCounter() - _start) *
                                  kMsPerTick);
    }
    /// Adds the time since the last lap (or construction) to `total` and starts the next lap.
    void Lap(float& total) {
        if (!_running) {
            return;
        }
        const std::int64_t now = Core::EngineClock::RealCounter();
        constexpr double kMsPerTick = 1000.0 / static_cast<double>(Core::EngineClock::kFrequency);
        total += static_cast<float>(static_cast<double>(now - _start) * kMsPerTick);
        _start = now;
    }

private:
    std::int64_t _start;
    bool _running;
};
