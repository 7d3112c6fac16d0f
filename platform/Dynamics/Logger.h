#pragma once
// The dynamics library's message log.

#include <set>
#include <string>
#include <vector>

namespace Dynamics {

/// Keeps messages in memory; LogMsgOnce keeps each distinct text once.
class Logger {
public:
    /// Logs the message unless the same text was logged before; true when it was logged now.
    bool LogMsgOnce(const std::string& message);
    const std::vector<std::string>& GetMessages() const { return _messages; }
    void Clear();

private:
    std::vector<std::string> _messages;
    std::set<std::string> _seen;
};

}  // namespace Dynamics
