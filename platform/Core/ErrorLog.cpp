/*
 * Keeps an in-memory error log and the debug-assertion handler in two function-local states.
 * Append stores each line, echoes it to standard error when echo is on, and passes it to the
 * observer. Raise counts each assertion and hands it to the installed handler; without a handler,
 * it echoes the text under the log's echo switch.
 */
#include "Core/ErrorLog.h"

#include <cstdio>
#include <utility>

namespace Core {
namespace {

struct LogState {
    std::vector<std::string> lines;
    bool echo = true;
    std::function<void(const std::string&)> observer;
};

LogState& Log() {
    static LogState state;
    return state;
}

struct AssertState {
    DebugAssert::Handler handler;
    int count = 0;
};

AssertState& Asserts() {
    static AssertState state;
    return state;
}

}  // namespace

void ErrorLog::Append(const char* line) {
    LogState& log = Log();
    // A null line is stored as an empty string, so the echo and the observer always get valid
    // text.
    log.lines.emplace_back(line ? line : "");
    if (log.echo) {
        std::fprintf(stderr, "ERRLOG: %s\n", log.lines.back().c_str());
    }
    if (log.observer) {
        log.observer(log.lines.back());
    }
}

const std::vector<std::string>& ErrorLog::Lines() {
    return Log().lines;
}

void ErrorLog::Clear() {
    Log().lines.clear();
}

void ErrorLog::SetEcho(bool echo) {
    Log().echo = echo;
}

bool ErrorLog::GetEcho() {
    return Log().echo;
}

void ErrorLog::SetObserver(std::function<void(const std::string&)> observer) {
    Log().observer = std::move(observer);
}

void DebugAssert::Raise(const char* text) {
    AssertState& state = Asserts();
    ++state.count;
    if (state.handler) {
        state.handler(text);
    } else if (Log().echo) {
        std::fprintf(stderr, "ASSERT: %s\n", text ? text : "");
    }
}

DebugAssert::Handler DebugAssert::SetHandler(Handler handler) {
    // std::exchange hands back the handler being replaced.
    return std::exchange(Asserts().handler, std::move(handler));
}

int DebugAssert::Count() {
    return Asserts().count;
}

void DebugAssert::ResetCount() {
    Asserts().count = 0;
}

}  // namespace Core

void ERRLOG(const char* line) {
    Core::ErrorLog::Append(line);
}
