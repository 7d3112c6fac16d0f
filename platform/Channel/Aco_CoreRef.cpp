#include "Channel/Aco_CoreRef.h"

#include <algorithm>
#include <vector>

#include "Core/RefSupport.h"

namespace {

/// Every live reference channel, so a destroyed object can be cleared from all of them.
std::vector<Aco_CoreRef*>& LiveCoreRefs() {
    static std::vector<Aco_CoreRef*> live;
    return live;
}

}  // namespace

Aco_CoreRef::Aco_CoreRef(Core::RefSupport* ref) : _ref(ref) {
    // Any engine object destroyed from now on is cleared from every reference link.
    static const bool hookInstalled = [] {
        Core::RefSupport::SetDestroyedHook(
            [](const Core::RefSupport* destroyed) { ForgetEverywhere(destroyed); });
        return true;
    }();
    (void)hookInstalled;
    LiveCoreRefs().push_back(this);
}

Aco_CoreRef::Aco_CoreRef(const Aco_CoreRef& other) : A3d_Channel(other), _ref(other._ref) {
    LiveCoreRefs().push_back(this);
}

Aco_CoreRef::~Aco_CoreRef() {
    std::erase(LiveCoreRefs(), this);
}

unsigned Aco_CoreRef::ForgetEverywhere(const Core::RefSupport* ref) {
    if (ref == nullptr) {
        return 0;
    }
    unsigned cleared = 0;
    for (Aco_CoreRef* coreRef : LiveCoreRefs()) {
        if (coreRef->_ref == ref) {
            coreRef->_ref = nullptr;
            ++cleared;
        }
    }
    return cleared;
}
