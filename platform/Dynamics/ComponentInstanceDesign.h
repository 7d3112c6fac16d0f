#pragma once
// The per-instance design of a dynamics component: values set for this one actor.

#include <string>

#include "Dynamics/ComponentDesign.h"
#include "Dynamics/ParameterContainer.h"

namespace Dynamics {

/// Instance values of one component, and the shared design it was built from (not owned).
class ComponentInstanceDesign {
public:
    /// The instance's own value of the parameter; false when it sets none.
    bool GetParameterValue(const std::string& name, float& value) const { return _values.Get(name, value); }
    void SetParameterValue(const std::string& name, float value) { _values.Set(name, value); }

    const ComponentDesign* GetDesign() const { return _design; }
    void SetDesign(const ComponentDesign* design) { _design = design; }

private:
    ParameterContainer _values;
    const ComponentDesign* _design = nullptr;
};

}  // namespace Dynamics
