#pragma once
// Small helpers of the dynamics library.

namespace Dynamics::Util {

/// Resets a parameter value to its type's default (0 for numbers).
template <class T>
void SetToDefault(T& value) {
    value = T{};
}

}  // namespace Dynamics::Util
