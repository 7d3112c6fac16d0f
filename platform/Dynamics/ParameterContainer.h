#pragma once
// Named float parameters of a dynamics component or design.

#include <map>
#include <string>

namespace Dynamics {

/// A set of named float parameters.
class ParameterContainer {
public:
    /// Reads the parameter into value; false (value untouched) when there is none of that name.
    bool Get(const std::string& name, float& value) const;
    void Set(const std::string& name, float value) { _values[name] = value; }

private:
    std::map<std::string, float> _values;
};

}  // namespace Dynamics
