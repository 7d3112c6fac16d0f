/*
 * Provides one lazily built manager for the whole process through a function-local static.
 */
#include "Dynamics/ObjectManager.h"

namespace Dynamics {

ObjectManager& ObjectManager::Singleton() {
    static ObjectManager manager;
    return manager;
}

}  // namespace Dynamics
