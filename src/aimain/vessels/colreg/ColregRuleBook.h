#pragma once
// The ordered list of collision regulations and the decision it gives for a pair of vessels.

#include <memory>
#include <vector>

#include "aimain/vessels/colreg/Colreg.h"

class EncounterVessel;

/// What one vessel is told in an encounter: stand on or give way, the rule that decided (null when
/// none applied) and how it sees the other vessel.
struct EncounterRuling {
    int decision = 0;
    const Colreg* rule = nullptr;
    int relativeBearing = RelativeBearingClass::Unknown;
};

/// The rule list in evaluation order; the first rule that applies to a pair decides.
class ColregRuleBook {
public:
    /// Builds the fourteen rules.
    ColregRuleBook();

    /// The ruling for own against other; decision 0 when a vessel is missing. Without an applying
    /// rule own gives way.
    EncounterRuling DecideEncounter(EncounterVessel* own, EncounterVessel* other) const;

    const std::vector<std::unique_ptr<Colreg>>& GetRules() const { return _rules; }

private:
    std::vector<std::unique_ptr<Colreg>> _rules;
};
