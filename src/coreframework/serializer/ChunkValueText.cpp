/*
 * Converts chunk values between their text form and, for strings and bools, a BitStream. Text
 * output goes through a printf-style helper. A float with negative precision gets the shortest of
 * "%g" and "%.9g" that reads back unchanged. Text parsing zero-fills the components, then reads as
 * many numbers as the text holds. The binary string form is a 32-bit length followed by the raw
 * bytes.
 */
#include "coreframework/serializer/ChunkValueText.h"

#include <climits>
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace CoreFramework {
namespace {

__attribute__((format(printf, 1, 2))) std::string FormatText(const char* format, ...) {
    char small[64];
    va_list args;
    va_start(args, format);
    // vsnprintf returns the full length even when it is cut, which decides whether the 64-byte
    // stack buffer was enough.
    const int length = std::vsnprintf(small, sizeof(small), format, args);
    va_end(args);
    if (length < 0) {
        return std::string();
    }
    if (static_cast<std::size_t>(length) < sizeof(small)) {
        return std::string(small, static_cast<std::size_t>(length));
    }
    std::string large(static_cast<std::size_t>(length) + 1, '\0');
    // The argument list was consumed by the first pass, so it is restarted before formatting into
    // a buffer of length + 1 bytes; the terminator is then trimmed.
    va_start(args, format);
    std::vsnprintf(large.data(), large.size(), format, args);
    va_end(args);
    large.resize(static_cast<std::size_t>(length));
    return large;
}

/// Reads one "%g" number starting at text; returns false (value untouched) when there is none.
bool ReadFloat(const char*& text, float& value) {
    char* end = nullptr;
    // strtof skips leading whitespace, so successive calls walk a space-separated list.
    const float read = std::strtof(text, &end);
    if (end == text) {
        return false;
    }
    value = read;
    text = end;
    return true;
}

/// Reads one "%d" number starting at text, clamped to the int range.
bool ReadInt(const char*& text, int& value) {
    char* end = nullptr;
    const long read = std::strtol(text, &end, 10);
    if (end == text) {
        return false;
    }
    // Example: "3000000000" becomes INT_MAX when long is wider than int.
    value = read > INT_MAX ? INT_MAX : read < INT_MIN ? INT_MIN : static_cast<int>(read);
    text = end;
    return true;
}

bool SameFloat(float a, float b) {
    // NaN never equals itself, so a NaN that reads back as NaN still counts as unchanged.
    return a == b || (std::isnan(a) && std::isnan(b));
}

std::string FormatFloat(float value, int precision) {
    if (precision >= 0) {
        // Fixed digits: 1.5 with precision 2 gives "1.50".
        return FormatText("%.*f", precision, static_cast<double>(value));
    }
    // "%g" keeps six significant digits; values it cannot carry exactly get nine, which every
    // float needs at most, so a written value always reads back unchanged.
    std::string general = FormatText("%g", static_cast<double>(value));
    const char* cursor = general.c_str();
    float readBack = 0.0f;
    // Example: 0.1f prints "0.1" and reads back the same float, while 123456.7f prints "123457",
    // fails the check and becomes "123456.703".
    if (ReadFloat(cursor, readBack) && SameFloat(readBack, value)) {
        return general;
    }
    return FormatText("%.9g", static_cast<double>(value));
}

std::string FormatFloats(const float* values, int count, int precision) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        if (i > 0) {
            text += ' ';
        }
        text += FormatFloat(values[i], precision);
    }
    return text;
}

// Example: "1 2" parsed into three values gives 1, 2, 0; parsing stops at the first non-number.
void ParseFloats(const std::string& text, float* values, int count) {
    for (int i = 0; i < count; ++i) {
        values[i] = 0.0f;
    }
    const char* cursor = text.c_str();
    for (int i = 0; i < count && ReadFloat(cursor, values[i]); ++i) {
    }
}

void ParseInts(const std::string& text, int* values, int count) {
    for (int i = 0; i < count; ++i) {
        values[i] = 0;
    }
    const char* cursor = text.c_str();
    for (int i = 0; i < count && ReadInt(cursor, values[i]); ++i) {
    }
}

}  // namespace

std::string FormatChunkValue(float value, int precision) {
    return FormatFloat(value, precision);
}

std::string FormatChunkValue(int value, int) {
    return FormatText("%d", value);
}

std::string FormatChunkValue(unsigned value, int) {
    return FormatText("%u", value);
}

std::string FormatChunkValue(bool value, int) {
    // These are the only two words written; the parser also accepts others.
    return value ? "true" : "false";
}

std::string FormatChunkValue(const std::string& value, int) {
    return value;
}

std::string FormatChunkValue(const OrloMathLib::Vec2& value, int precision) {
    const float components[] = {value.x, value.y};
    return FormatFloats(components, 2, precision);
}

std::string FormatChunkValue(const OrloMathLib::Vec2i& value, int) {
    return FormatText("%d %d", value.x, value.y);
}

std::string FormatChunkValue(const OrloMathLib::Vec3& value, int precision) {
    const float components[] = {value.x, value.y, value.z};
    return FormatFloats(components, 3, precision);
}

std::string FormatChunkValue(const OrloMathLib::Vec3i& value, int) {
    return FormatText("%d %d %d", value.x, value.y, value.z);
}

std::string FormatChunkValue(const OrloMathLib::Vec4& value, int precision) {
    const float components[] = {value.x, value.y, value.z, value.w};
    return FormatFloats(components, 4, precision);
}

std::string FormatChunkValue(const OrloMathLib::Matrix& value, int precision) {
    return FormatFloats(&value.m[0][0], 16, precision);
}

void ParseChunkValue(const std::string& text, float& value) {
    ParseFloats(text, &value, 1);
}

void ParseChunkValue(const std::string& text, int& value) {
    ParseInts(text, &value, 1);
}

void ParseChunkValue(const std::string& text, unsigned& value) {
    // "%u" semantics: a sign is accepted and negative numbers wrap around.
    const char* cursor = text.c_str();
    char* end = nullptr;
    const unsigned long read = std::strtoul(cursor, &end, 10);
    // Text without a number gives 0.
    value = end == cursor ? 0u : static_cast<unsigned>(read);
}

void ParseChunkValue(const std::string& text, bool& value) {
    std::string lower = text;
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    // Only exact words match after lowering, so " TRUE" with a space falls through to the number
    // branch and becomes false.
    if (lower == "true" || lower == "yes" || lower == "enabled") {
        value = true;
        return;
    }
    int number = 0;
    const char* cursor = text.c_str();
    // Any integer above zero means true; "0", "-3", "no" and empty text give false.
    value = ReadInt(cursor, number) && number > 0;
}

void ParseChunkValue(const std::string& text, std::string& value) {
    value = text;
}

void ParseChunkValue(const std::string& text, OrloMathLib::Vec2& value) {
    float components[2];
    ParseFloats(text, components, 2);
    value = {components[0], components[1]};
}

void ParseChunkValue(const std::string& text, OrloMathLib::Vec2i& value) {
    int components[2];
    ParseInts(text, components, 2);
    value = {components[0], components[1]};
}

void ParseChunkValue(const std::string& text, OrloMathLib::Vec3& value) {
    float components[3];
    ParseFloats(text, components, 3);
    value = {components[0], components[1], components[2]};
}

void ParseChunkValue(const std::string& text, OrloMathLib::Vec3i& value) {
    int components[3];
    ParseInts(text, components, 3);
    value = {components[0], components[1], components[2]};
}

void ParseChunkValue(const std::string& text, OrloMathLib::Vec4& value) {
    float components[4];
    ParseFloats(text, components, 4);
    value = {components[0], components[1], components[2], components[3]};
}

void ParseChunkValue(const std::string& text, OrloMathLib::Matrix& value) {
    // Reads straight into the matrix storage, 16 floats in the order of m.
    ParseFloats(text, &value.m[0][0], 16);
}

void WriteChunkValue(BitStream& stream, const std::string& value) {
    // The length is truncated to 32 bits.
    const auto length = static_cast<std::uint32_t>(value.size());
    WriteChunkValue(stream, length);
    stream.WriteBytes(value.data(), length);
}

void ReadChunkValue(BitStream& stream, bool& value) {
    std::uint8_t byte = 0;
    if (stream.ReadByte(byte)) {
        // A failed read leaves value unchanged.
        value = byte != 0;
    }
}

void ReadChunkValue(BitStream& stream, std::string& value) {
    std::uint32_t length = 0;
    if (!stream.ReadBytes(&length, sizeof(length))) {
        return;
    }
    // The length is checked against the remaining whole bytes before the string is allocated. A
    // length beyond the data sets the error and leaves value unchanged.
    if (stream.GetRemainingBits() / 8 < length) {
        stream.SetError();
        return;
    }
    std::string read(length, '\0');
    stream.ReadBytes(read.data(), length);
    value = std::move(read);
}

}  // namespace CoreFramework
