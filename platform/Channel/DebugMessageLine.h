#pragma once
// The engine's debug message line: diagnostics of channels, one line each, kept for reading back.

#include <functional>
#include <string>
#include <vector>

/// Functor that shows one diagnostic line; lines are kept in memory and optionally echoed to stderr.
class DebugMessageLine {
public:
    void operator()(const char* message);
    void operator()(const std::string& message) { (*this)(message.c_str()); }

    const std::vector<std::string>& Lines() const { return _lines; }
    void Clear() { _lines.clear(); }
    void SetEcho(bool echo) { _echo = echo; }
    bool GetEcho() const { return _echo; }
    /// Called with every shown line (the scenario runner records them); empty to remove.
    void SetObserver(std::function<void(const std::string&)> observer) { _observer = std::move(observer); }

private:
    std::vector<std::string> _lines;
    bool _echo = true;
    std::function<void(const std::string&)> _observer;
};
