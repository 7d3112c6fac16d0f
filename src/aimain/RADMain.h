#pragma once
// The random agent deployer's view of an AI main.

#include "OrloMathLib/OrloMathLib.h"

class RADAgent;

/// Questions the deployer asks a main; the defaults suit mains without a point of interest.
class RADMain {
public:
    virtual ~RADMain() = default;

    virtual bool IsPointFree(const OrloMathLib::Vec3& /*position*/) const { return true; }
    virtual OrloMathLib::Vec3 GetFocusPosition() const { return {}; }
    virtual unsigned GetRADAgentsCount() const { return 0; }
    virtual RADAgent* AtRADAgent(unsigned /*index*/) const { return nullptr; }
};
