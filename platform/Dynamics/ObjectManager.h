#pragma once
// The dynamics library's process-wide object manager.

#include "Dynamics/Logger.h"

namespace Dynamics {

/// Singleton through which the dynamics library's services are reached.
class ObjectManager {
public:
    static ObjectManager& Singleton();

    Logger& GetLogger() { return _logger; }

private:
    ObjectManager() = default;
    Logger _logger;
};

}  // namespace Dynamics
