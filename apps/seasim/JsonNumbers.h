#pragma once
// Numbers for the run's JSON outputs: short, exact and the same on every run.

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace Seasim {

/// Conversions that keep output numbers short: a float keeps its own shortest digits (not the
/// digits of its double widening), a time is rounded to the microsecond the engine clock counts.
namespace JsonNumbers {

/// The double whose shortest text equals the float's shortest text.
inline double Float(float value) {
    if (!std::isfinite(value)) {
        return value;
    }
    char text[32];
    const auto result = std::to_chars(text, text + sizeof(text) - 1, value);
    *result.ptr = '\0';
    return std::strtod(text, nullptr);
}

/// Seconds rounded to the microsecond.
inline double Time(double seconds) {
    return std::round(seconds * 1e6) / 1e6;
}

/// Metres (and other measures) rounded to the millimetre's thousandth, enough to reproduce a
/// pose and short enough to read.
inline double Measure(double value) {
    // Adding 0.0 turns a negative zero into a plain one. A value that is not finite stays so and is
    // written as null: a 0 would show a fault as a plausible pose.
    return std::isfinite(value) ? std::round(value * 1e6) / 1e6 + 0.0 : value;
}

}  // namespace JsonNumbers

}  // namespace Seasim
