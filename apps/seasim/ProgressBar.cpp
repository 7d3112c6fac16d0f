/*
 * Draws a one-line progress bar on a terminal stream, timed by the engine's real-time counter. The
 * constructor decides once whether drawing is on and notes the start count. Update redraws the
 * line in place after a carriage return, and Finish blanks it.
 */
#include "ProgressBar.h"

#include <unistd.h>

#include <algorithm>
#include <string>

#include "Core/EngineClock.h"

namespace Seasim {
namespace {

constexpr int kBarWidth = 32;
constexpr std::int64_t kRedrawInterval = Core::EngineClock::kFrequency / 10;

}  // namespace

ProgressBar::ProgressBar(std::FILE* stream, bool wanted)
    : _stream(stream),
      _enabled(wanted && stream && isatty(fileno(stream)) != 0),
      _startCounter(Core::EngineClock::RealCounter()) {}

void ProgressBar::Update(double t, double total) {
    if (!_enabled) {
        return;
    }
    const std::int64_t now = Core::EngineClock::RealCounter();
    // A redraw within a tenth of a second of the last one is skipped, except the first and any
    // once t reaches total.
    if (_lastDrawCounter >= 0 && now - _lastDrawCounter < kRedrawInterval && t < total) {
        return;
    }
    _lastDrawCounter = now;
    // A total of 0 or less shows a full bar. For example, t/total of 0.3 gives 9.6 + 0.5, so 10 of
    // the 32 marks are filled.
    const double fraction = total > 0.0 ? std::clamp(t / total, 0.0, 1.0) : 1.0;
    const int filled = static_cast<int>(fraction * kBarWidth + 0.5);
    const double wall =
        static_cast<double>(now - _startCounter) / static_cast<double>(Core::EngineClock::kFrequency);
    const std::string bar = std::string(static_cast<std::size_t>(filled), '#') +
                            std::string(static_cast<std::size_t>(kBarWidth - filled), '.');
    std::fprintf(_stream, "\r[%s] %7.1f / %.1f s  x%.0f ", bar.c_str(), t, total,
                 wall > 0.0 ? t / wall : 0.0);
    std::fflush(_stream);
}

void ProgressBar::Finish() {
    if (_enabled) {
        // Overwrites the line with kBarWidth + 40 spaces and returns to its start.
        std::fprintf(_stream, "\r%*s\r", kBarWidth + 40, "");
        std::fflush(_stream);
    }
}

}  // namespace Seasim
