#pragma once
// Text and byte forms of the value types a data chunk can hold.

#include <cstring>
#include <string>
#include <type_traits>

#include "OrloMathLib/OrloMathLib.h"
#include "coreframework/BitStream.h"

namespace CoreFramework {

// Text forms. Floating-point values use "%.*f" for a precision of 0 or more; otherwise the general
// form "%g", widened to "%.9g" only when "%g" would not read back to the same float.
std::string FormatChunkValue(float value, int precision);
std::string FormatChunkValue(int value, int precision);
std::string FormatChunkValue(unsigned value, int precision);
std::string FormatChunkValue(bool value, int precision);
std::string FormatChunkValue(const std::string& value, int precision);
std::string FormatChunkValue(const OrloMathLib::Vec2& value, int precision);
std::string FormatChunkValue(const OrloMathLib::Vec2i& value, int precision);
std::string FormatChunkValue(const OrloMathLib::Vec3& value, int precision);
std::string FormatChunkValue(const OrloMathLib::Vec3i& value, int precision);
std::string FormatChunkValue(const OrloMathLib::Vec4& value, int precision);
std::string FormatChunkValue(const OrloMathLib::Matrix& value, int precision);

// Reading: numbers that cannot be read become 0; vector components are zeroed before reading, so
// the components that cannot be read are 0.
void ParseChunkValue(const std::string& text, float& value);
void ParseChunkValue(const std::string& text, int& value);
void ParseChunkValue(const std::string& text, unsigned& value);
void ParseChunkValue(const std::string& text, bool& value);
void ParseChunkValue(const std::string& text, std::string& value);
void ParseChunkValue(const std::string& text, OrloMathLib::Vec2& value);
void ParseChunkValue(const std::string& text, OrloMathLib::Vec2i& value);
void ParseChunkValue(const std::string& text, OrloMathLib::Vec3& value);
void ParseChunkValue(const std::string& text, OrloMathLib::Vec3i& value);
void ParseChunkValue(const std::string& text, OrloMathLib::Vec4& value);
void ParseChunkValue(const std::string& text, OrloMathLib::Matrix& value);

/// Byte-by-byte equality over the value's storage; strings compare by content.
template <class T>
bool ChunkValuesEqual(const T& a, const T& b) {
    static_assert(std::is_trivially_copyable_v<T>);
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}
inline bool ChunkValuesEqual(const std::string& a, const std::string& b) {
    return a == b;
}

// Byte forms: the value's bytes, lowest address first; a string is its 32-bit length and its
// characters. Reads leave the value unchanged when the stream cannot deliver it.
template <class T>
void WriteChunkValue(BitStream& stream, const T& value) {
    static_assert(std::is_trivially_copyable_v<T>);
    stream.WriteBytes(&value, sizeof(T));
}
void WriteChunkValue(BitStream& stream, const std::string& value);

template <class T>
void ReadChunkValue(BitStream& stream, T& value) {
    static_assert(std::is_trivially_copyable_v<T>);
    T read{};
    if (stream.ReadBytes(&read, sizeof(T))) {
        value = read;
    }
}
void ReadChunkValue(BitStream& stream, bool& value);
void ReadChunkValue(BitStream& stream, std::string& value);

}  // namespace CoreFramework
