#pragma once
// The progress line of a run on a terminal: a bar, the simulated time and the speed-up.

#include <cstdint>
#include <cstdio>

namespace Seasim {

/// Redraws one terminal line at most ten times a second; silent when disabled.
class ProgressBar {
public:
    /// Enabled only when requested and the stream is a terminal.
    ProgressBar(std::FILE* stream, bool wanted);

    bool Enabled() const { return _enabled; }
    /// Shows simulated time t of the total, with the speed-up over the wall time since Start.
    void Update(double t, double total);
    /// Clears the line.
    void Finish();

private:
    std::FILE* _stream;
    bool _enabled;
    std::int64_t _startCounter;
    std::int64_t _lastDrawCounter = -1;
};

}  // namespace Seasim
