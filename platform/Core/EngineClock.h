#pragma once
// The engine clock: one performance counter for the whole process, in real or simulated time.

#include <cstdint>

namespace Core {

/// Process-wide performance counter. In simulated mode the engine advances it by each frame's dt,
/// so every timer that reads it is reproducible and independent of machine speed.
class EngineClock {
public:
    enum class Mode { Realtime, Simulated };

    /// Counter ticks per second (microsecond resolution in both modes).
    static constexpr std::int64_t kFrequency = 1000000;

    static void SetMode(Mode mode);
    static Mode GetMode();
    /// Advances simulated time; ignored in real-time mode.
    static void Advance(double seconds);
    /// Resets the simulated counter to zero (tests, a new scene run).
    static void ResetSimulated();

    static std::int64_t QueryPerformanceCounter();
    static std::int64_t QueryPerformanceFrequency() { return kFrequency; }
    /// Current time in seconds since the clock's origin.
    static double NowSeconds();
    /// Current time in milliseconds since the clock's origin.
    static double NowMilliseconds();
    /// The real (wall) counter, whatever the mode: for profiling figures.
    static std::int64_t RealCounter();
};

}  // namespace Core
