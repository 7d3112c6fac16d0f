#pragma once
// The extra stand-on behaviour a vessel gets when it meets the player's vessel.

#include "aimain/vessels/colreg/StandOnColregBehavior.h"

/// Stands on against the player's vessel, whatever the vessel's own decision, with its own
/// close-quarters flag.
class UglyHackColregBehavior : public StandOnColregBehavior {
public:
    using StandOnColregBehavior::StandOnColregBehavior;
};
