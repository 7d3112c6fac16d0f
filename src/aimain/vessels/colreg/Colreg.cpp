/*
 * Combines a rule's two one-sided give-way tests into a pair code and formats the rule's text.
 */
#include "aimain/vessels/colreg/Colreg.h"

#include <utility>

Colreg::Colreg(std::string name, std::string description, std::string number)
    : _name(std::move(name)), _description(std::move(description)), _number(std::move(number)) {}

int Colreg::EvaluatePair(EncounterView& a, EncounterView& b) const {
    const bool aGivesWay = MustGiveWay(a, b);
    const bool bGivesWay = MustGiveWay(b, a);
    // Example: only b giving way yields 0 + 2 = 2.
    return (aGivesWay ? 1 : 0) + (bGivesWay ? 2 : 0);
}

std::string Colreg::GetText() const {
    return "Colreg " + _number + ": " + _description;
}
