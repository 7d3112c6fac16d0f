#pragma once
// The shared design of a kind of dynamics component: its default parameters.

#include "Dynamics/ParameterContainer.h"

namespace Dynamics {

/// Default parameters shared by every component built from this design.
class ComponentDesign {
public:
    const ParameterContainer& GetParameterContainer() const { return _parameters; }
    ParameterContainer& GetParameterContainer() { return _parameters; }

private:
    ParameterContainer _parameters;
};

}  // namespace Dynamics
