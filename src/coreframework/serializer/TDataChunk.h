#pragma once
// The typed data chunk: text, byte and default handling for one value type.

#include <string>
#include <utility>

#include "OrloMathLib/OrloMathLib.h"
#include "coreframework/serializer/ChunkValueText.h"
#include "coreframework/serializer/DataChunk.h"

namespace CoreFramework {

/// Names of a chunk value type: the chunk type names of both variants and the type as spelled in
/// precondition lines.
template <class T>
struct DataChunkTypeNames;

#define SEASIM_DATA_CHUNK_TYPE_NAMES(Type, ValueName, SpelledType)    \
    template <>                                                       \
    struct DataChunkTypeNames<Type> {                                 \
        static constexpr const char* kValueChunk = ValueName;         \
        static constexpr const char* kPointerChunk = ValueName "Ptr"; \
        static constexpr const char* kSpelled = SpelledType;          \
    };

SEASIM_DATA_CHUNK_TYPE_NAMES(float, "DataChunkFloat", "float")
SEASIM_DATA_CHUNK_TYPE_NAMES(int, "DataChunkInt", "int")
SEASIM_DATA_CHUNK_TYPE_NAMES(unsigned, "DataChunkSizeT", "unsigned int")
SEASIM_DATA_CHUNK_TYPE_NAMES(bool, "DataChunkBool", "bool")
SEASIM_DATA_CHUNK_TYPE_NAMES(std::string, "DataChunkString", "std::string")
SEASIM_DATA_CHUNK_TYPE_NAMES(OrloMathLib::Vec2, "DataChunkVec2", "OrloMathLib::Vec2")
SEASIM_DATA_CHUNK_TYPE_NAMES(OrloMathLib::Vec2i, "DataChunkVec2i", "OrloMathLib::Vec2i")
SEASIM_DATA_CHUNK_TYPE_NAMES(OrloMathLib::Vec3, "DataChunkVec3", "OrloMathLib::Vec3")
SEASIM_DATA_CHUNK_TYPE_NAMES(OrloMathLib::Vec3i, "DataChunkVec3i", "OrloMathLib::Vec3i")
SEASIM_DATA_CHUNK_TYPE_NAMES(OrloMathLib::Vec4, "DataChunkVec4", "OrloMathLib::Vec4")
SEASIM_DATA_CHUNK_TYPE_NAMES(OrloMathLib::Matrix, "DataChunkMatrix", "OrloMathLib::Matrix")

#undef SEASIM_DATA_CHUNK_TYPE_NAMES

/// A chunk of value type T with a default of type D; the variants decide where the value lives.
template <class T, class D = T>
class TDataChunk : public DataChunk {
public:
    TDataChunk(std::string key, D defaultValue, std::uint16_t flags, std::int16_t precision)
        : DataChunk(std::move(key), flags, precision), _default(std::move(defaultValue)) {}

    std::string ToString() const override { return FormatChunkValue(Value(), _precision); }
    void FromString(const std::string& text) override {
        ParseChunkValue(text, Value());
        ++_readCount;
    }
    bool IsDefault() const override { return ChunkValuesEqual(Value(), static_cast<const T&>(_default)); }
    void UpdateDescription() override { _description = kUndescribedType; }
    void WriteBinary(BitStream& stream) const override { WriteChunkValue(stream, Value()); }
    void ReadBinary(BitStream& stream) override { ReadChunkValue(stream, Value()); }
    void OnChanged() override {}

    const D& GetDefault() const { return _default; }

protected:
    virtual T& Value() = 0;
    virtual const T& Value() const = 0;

    D _default;
};

}  // namespace CoreFramework
