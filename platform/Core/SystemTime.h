#pragma once
// The host's wall clock in UTC with milliseconds, for names of files written by the module.

namespace Core {

/// Calendar time broken into its fields (UTC); year is the full year, month 1-12.
struct SystemTime {
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;
};

/// The current UTC time with milliseconds.
SystemTime GetSystemTime();

}  // namespace Core
