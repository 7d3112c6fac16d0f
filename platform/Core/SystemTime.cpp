/*
 * Reads the system clock once and splits that instant into UTC calendar fields with milliseconds.
 */
#include "Core/SystemTime.h"

#include <chrono>
#include <ctime>

namespace Core {

SystemTime GetSystemTime() {
    const auto now = std::chrono::system_clock::now();
    const auto sinceEpoch = now.time_since_epoch();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    SystemTime result;
    // tm counts years from 1900 and months from 0.
    result.year = utc.tm_year + 1900;
    result.month = utc.tm_mon + 1;
    result.day = utc.tm_mday;
    result.hour = utc.tm_hour;
    result.minute = utc.tm_min;
    result.second = utc.tm_sec;
    // Milliseconds past the whole second: 1234567 ms since the epoch gives 567.
    result.millisecond =
        static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(sinceEpoch).count() % 1000);
    return result;
}

}  // namespace Core
