#include "Channel/Aco_TriggerChannel.h"

void Aco_TriggerChannel::AddTarget(A3d_Channel* target) {
    const unsigned index = GetChildCreationCount();
    ChildCreation creation;
    creation.linkIndex = static_cast<int>(index);
    SetChildCreationCount(index + 1);
    SetChildCreateType(creation, index);
    LinkChild(index, target);
}

void Aco_TriggerChannel::CallChannel() {
    if (_firing) {
        return;
    }
    _firing = true;
    ++_fireCount;
    if (_callback) {
        _callback();
    }
    // Targets are looked up at every step: a target may be destroyed by an earlier one.
    for (unsigned i = 0; i < GetChildCreationCount(); ++i) {
        if (A3d_Channel* target = GetChild(i)) {
            target->CallChannel();
        }
    }
    _firing = false;
}
