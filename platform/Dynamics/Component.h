#pragma once
// One component of a dynamics actor, with its live parameters.

#include "Dynamics/ComponentInstanceDesign.h"
#include "Dynamics/DynamicsComponentType.h"
#include "Dynamics/ParameterContainer.h"

namespace Dynamics {

/// A component of a base type; live values first, then its instance design, then the design.
class Component {
public:
    explicit Component(DynamicsComponentType baseType) : _baseType(baseType) {}

    DynamicsComponentType GetBaseType() const { return _baseType; }
    ParameterContainer& GetParameters() { return _parameters; }
    const ParameterContainer& GetParameters() const { return _parameters; }
    ComponentInstanceDesign& GetInstanceDesign() { return _instanceDesign; }
    const ComponentInstanceDesign& GetInstanceDesign() const { return _instanceDesign; }

private:
    DynamicsComponentType _baseType;
    ParameterContainer _parameters;
    ComponentInstanceDesign _instanceDesign;
};

}  // namespace Dynamics
