#pragma once
// One point of a deployment area: where agents start, appear, head for or leave, with its reuse timer.

#include <cstdint>

#include "OrloMathLib/OrloMathLib.h"

/// A point of a deployment area. One point may carry several kinds when points of different kinds
/// were added at the same place. Once handed out, it rests for a minute of engine time.
struct DeployPoint {
    /// How long a handed-out point rests before it is handed out again.
    static constexpr double kReuseMilliseconds = 60000.0;

    OrloMathLib::Vec3 position;
    float yaw = 0.0f;
    bool isStart = false;
    bool isDestination = false;
    bool isSpawn = false;
    bool isExit = false;
    /// Reuse timer: whether it runs, and the engine counter at the last hand-out.
    bool running = false;
    std::int64_t lastUse = 0;

    void ClearReuseTimer();
    /// Marks the point handed out now (engine clock).
    void StartReuseTimer();
    /// True when the timer never ran or the rest is over. A measured time below 0.000001 ms counts as
    /// never used.
    bool IsAvailable() const;
};
