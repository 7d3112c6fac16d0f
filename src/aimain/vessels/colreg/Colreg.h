#pragma once
// One collision regulation: says whether a vessel has to keep out of the way of another.

#include <string>

#include "aimain/vessels/colreg/EncounterView.h"

/// A rule of the ordered rule list: its short name, sentence and regulation paragraph.
class Colreg {
public:
    Colreg(std::string name, std::string description, std::string number);
    virtual ~Colreg() = default;

    /// True when the vessel of the own view has to keep out of the way of the other under this rule.
    /// May compute and keep the own view's starboardness.
    virtual bool MustGiveWay(EncounterView& own, const EncounterView& other) const = 0;

    /// 0 when neither gives way, 1 when only a does, 2 when only b does, 3 when both do.
    int EvaluatePair(EncounterView& a, EncounterView& b) const;
    /// "Colreg <number>: <description>".
    std::string GetText() const;

    const std::string& GetName() const { return _name; }
    const std::string& GetDescription() const { return _description; }
    const std::string& GetNumber() const { return _number; }

private:
    std::string _name;
    std::string _description;
    std::string _number;
};
