#pragma once
// The data chunk that holds its value itself.

#include "coreframework/serializer/TDataChunk.h"

namespace CoreFramework {

/// Chunk storing its value and default inside itself; the value starts at the default.
template <class T, class D = T>
class TDataChunkValue : public TDataChunk<T, D> {
public:
    TDataChunkValue(std::string key, D defaultValue, std::uint16_t flags = 0, std::int16_t precision = -1)
        : TDataChunk<T, D>(std::move(key), defaultValue, flags, precision), _value(defaultValue) {}

    const char* GetTypeName() const override { return DataChunkTypeNames<T>::kValueChunk; }

    const T& GetValue() const { return _value; }
    void SetValue(const T& value) { _value = value; }

protected:
    T& Value() override { return _value; }
    const T& Value() const override { return _value; }

private:
    T _value;
};

}  // namespace CoreFramework
