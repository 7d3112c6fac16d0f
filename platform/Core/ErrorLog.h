#pragma once
// The engine's error log and the replaceable debug-assertion handler.

#include <functional>
#include <string>
#include <vector>

/// Appends one line to the engine's error log.
void ERRLOG(const char* line);

namespace Core {

/// In-memory error log, echoed to standard error unless switched off; tests read it back.
class ErrorLog {
public:
    static void Append(const char* line);
    static const std::vector<std::string>& Lines();
    static void Clear();
    static void SetEcho(bool echo);
    static bool GetEcho();
    /// Observer called for each appended line (the runner records them as events); empty to remove.
    static void SetObserver(std::function<void(const std::string&)> observer);
};

/// Debug assertions go through one handler; the default logs the text and carries on.
class DebugAssert {
public:
    using Handler = std::function<void(const char* text)>;

    static void Raise(const char* text);
    /// Replaces the handler; returns the previous one. An empty handler restores the default.
    static Handler SetHandler(Handler handler);
    /// Number of assertions raised since the last reset.
    static int Count();
    static void ResetCount();
};

}  // namespace Core
