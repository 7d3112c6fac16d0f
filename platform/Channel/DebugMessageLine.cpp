/*
 * Keeps each diagnostic line, then echoes it and passes it to the observer.
 */
#include "Channel/DebugMessageLine.h"

#include <cstdio>

void DebugMessageLine::operator()(const char* message) {
    // Null is kept as an empty line.
    _lines.emplace_back(message ? message : "");
    if (_echo) {
        std::fprintf(stderr, "DEBUG: %s\n", _lines.back().c_str());
    }
    if (_observer) {
        _observer(_lines.back());
    }
}
