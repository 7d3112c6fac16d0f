/*
 * Looks up named float parameters, leaving the output untouched when the name is absent.
 */
#include "Dynamics/ParameterContainer.h"

namespace Dynamics {

bool ParameterContainer::Get(const std::string& name, float& value) const {
    const auto it = _values.find(name);
    if (it == _values.end()) {
        return false;
    }
    value = it->second;
    return true;
}

}  // namespace Dynamics
