/*
 * Stores log messages in order, keeping each distinct text once.
 */
#include "Dynamics/Logger.h"

namespace Dynamics {

bool Logger::LogMsgOnce(const std::string& message) {
    if (!_seen.insert(message).second) {
        return false;
    }
    _messages.push_back(message);
    return true;
}

// Clearing both lets a cleared text be logged again.
void Logger::Clear() {
    _messages.clear();
    _seen.clear();
}

}  // namespace Dynamics
