#pragma once
// The data chunk bound to a variable of its owner.

#include <string>

#include "coreframework/Precondition.h"
#include "coreframework/serializer/TDataChunk.h"

namespace CoreFramework {

/// Chunk reading and writing a variable that its owner keeps (and that the chunk never owns).
template <class T, class D = T>
class TDataChunkPtr : public TDataChunk<T, D> {
public:
    /// The variable is required; without it the chunk reports the failure and works on a private
    /// stand-in holding the default, so that nothing dereferences a null address.
    TDataChunkPtr(std::string key, T* variable, D defaultValue, std::uint16_t flags = 0,
                  std::int16_t precision = -1)
        : TDataChunk<T, D>(std::move(key), defaultValue, flags, precision),
          _variable(variable),
          _standIn(defaultValue) {
        if (_variable == nullptr) {
            const std::string operation = std::string("TDataChunkPtr<") + DataChunkTypeNames<T>::kSpelled +
                                          "," + DataChunkTypeNames<D>::kSpelled + ">::TDataChunkPtr";
            ReportPrecondition(operation.c_str(), "value");
            _variable = &_standIn;
        }
    }

    const char* GetTypeName() const override { return DataChunkTypeNames<T>::kPointerChunk; }

    T* GetVariable() const { return _variable == &_standIn ? nullptr : _variable; }

protected:
    T& Value() override { return *_variable; }
    const T& Value() const override { return *_variable; }

private:
    T* _variable;
    T _standIn;
};

}  // namespace CoreFramework
