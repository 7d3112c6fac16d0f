/*
 * Serves the engine's time from one function-local state that the mode and simulated-time methods
 * share. SetMode picks real or simulated time, Advance adds to the simulated seconds, and
 * QueryPerformanceCounter turns either source into microsecond ticks, which NowSeconds and
 * NowMilliseconds scale.
 */
#include "Core/EngineClock.h"

#include <chrono>

namespace Core {
namespace {

struct ClockState {
    EngineClock::Mode mode = EngineClock::Mode::Realtime;
    double simulatedSeconds = 0.0;
};

ClockState& State() {
    static ClockState state;
    return state;
}

}  // namespace

void EngineClock::SetMode(Mode mode) {
    State().mode = mode;
}

EngineClock::Mode EngineClock::GetMode() {
    return State().mode;
}

void EngineClock::Advance(double seconds) {
    if (State().mode == Mode::Simulated && seconds > 0.0) {
        State().simulatedSeconds += seconds;
    }
}

void EngineClock::ResetSimulated() {
    State().simulatedSeconds = 0.0;
}

std::int64_t EngineClock::RealCounter() {
    using namespace std::chrono;
    // The origin is taken on the first call, so real ticks count from then: two calls 1.5 ms apart
    // differ by about 1500 ticks.
    static const auto origin = steady_clock::now();
    return duration_cast<microseconds>(steady_clock::now() - origin).count();
}

std::int64_t EngineClock::QueryPerformanceCounter() {
    if (State().mode == Mode::Simulated) {
        // Rounds to the nearest tick: 0.0000016 s gives 1.6 + 0.5, which truncates to 2 ticks.
        return static_cast<std::int64_t>(State().simulatedSeconds * static_cast<double>(kFrequency) + 0.5);
    }
    return RealCounter();
}

double EngineClock::NowSeconds() {
    return static_cast<double>(QueryPerformanceCounter()) / static_cast<double>(kFrequency);
}

double EngineClock::NowMilliseconds() {
    return NowSeconds() * 1000.0;
}

}  // namespace Core
