/*
 * Ties two participants to one encounter for its lifetime: construction points both back at it and
 * starts both clocks, and destruction clears and unlinks them.
 */
#include "aimain/vessels/colreg/Encounter.h"

Encounter::Encounter(std::unique_ptr<Participant> first_, std::unique_ptr<Participant> second_,
                     const Colreg* rule_)
    : first(std::move(first_)), second(std::move(second_)), rule(rule_) {
    first->encounter = this;
    second->encounter = this;
    collisionWatch.Start();
    lifeWatch.Start();
}

Encounter::~Encounter() {
    first->Clear();
    second->Clear();
    first->encounter = nullptr;
    second->encounter = nullptr;
}

Participant* Encounter::ParticipantOf(const EncounterVessel* vessel) const {
    if (first->agent == vessel) {
        return first.get();
    }
    return second->agent == vessel ? second.get() : nullptr;
}

Participant* Encounter::OtherThan(const Participant* participant) const {
    // Any pointer other than first, including null or a stranger, yields first.
    return participant == first.get() ? second.get() : first.get();
}
