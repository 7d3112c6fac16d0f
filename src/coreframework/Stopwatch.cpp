/*
 * Adds each Start–Stop interval to the accumulated milliseconds. ElapsedMilliseconds adds the live
 * interval while running. Repeated Start or Stop calls change nothing, and Reset zeroes the total
 * and pauses without reading the clock.
 */
#include "coreframework/Stopwatch.h"

#include "Core/EngineClock.h"

namespace CoreFramework {

void Stopwatch::Start() {
    if (!_running) {
        _startedAtMs = Core::EngineClock::NowMilliseconds();
        _running = true;
    }
}

void Stopwatch::Stop() {
    if (_running) {
        _accumulatedMs += Core::EngineClock::NowMilliseconds() - _startedAtMs;
        _running = false;
    }
}

void Stopwatch::Reset() {
    _accumulatedMs = 0.0;
    _running = false;
}

double Stopwatch::ElapsedMilliseconds() const {
    return _running ? _accumulatedMs + Core::EngineClock::NowMilliseconds() - _startedAtMs : _accumulatedMs;
}

}  // namespace CoreFramework
