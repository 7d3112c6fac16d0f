#pragma once
// A pausable millisecond stopwatch on the engine clock.

namespace CoreFramework {

/// Accumulates running time between Start and Stop; Start after Stop goes on from the accumulated time.
class Stopwatch {
public:
    /// Starts (or resumes) running; no effect while running.
    void Start();
    /// Adds the running interval to the accumulated time and pauses.
    void Stop();
    /// Back to zero, paused.
    void Reset();
    bool IsRunning() const { return _running; }
    /// Accumulated time plus the running interval, in milliseconds.
    double ElapsedMilliseconds() const;

private:
    double _accumulatedMs = 0.0;
    double _startedAtMs = 0.0;
    bool _running = false;
};

}  // namespace CoreFramework
