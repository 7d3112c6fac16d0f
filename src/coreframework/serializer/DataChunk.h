#pragma once
// The abstract typed value that a serializer writes as text and reads back.

#include <cstdint>
#include <string>
#include <string_view>

#include "coreframework/BitStream.h"

namespace CoreFramework {

/// One named, typed value with a default; converts itself to and from text and raw bytes.
class DataChunk {
public:
    /// Flag bit: always written, the default test is skipped.
    static constexpr std::uint16_t kFlagAlwaysWrite = 16;
    /// Flag bit: never written (unless the always-write bit is set too).
    static constexpr std::uint16_t kFlagNeverWrite = 32;
    /// Describing text of every chunk type of this system.
    static constexpr const char* kUndescribedType = "Type.Not.Described";

    DataChunk(std::string key, std::uint16_t flags, std::int16_t precision);
    DataChunk(const DataChunk&) = delete;
    DataChunk& operator=(const DataChunk&) = delete;
    virtual ~DataChunk();

    virtual std::string ToString() const = 0;
    /// Parses the text into the value and counts the read.
    virtual void FromString(const std::string& text) = 0;
    virtual bool IsDefault() const = 0;
    virtual const char* GetTypeName() const = 0;
    virtual void UpdateDescription() = 0;
    /// Appends the value's bytes, lowest address first.
    virtual void WriteBinary(BitStream& stream) const = 0;
    /// Reads the value's bytes unless the stream already failed; marks it failed when they are missing.
    virtual void ReadBinary(BitStream& stream) = 0;
    virtual void OnChanged() = 0;

    const std::string& GetKey() const { return _key; }
    std::uint32_t GetReadCount() const { return _readCount; }
    void ClearReadCount() { _readCount = 0; }
    std::uint16_t GetFlags() const { return _flags; }
    void SetFlags(std::uint16_t flags) { _flags = flags; }
    std::int16_t GetPrecision() const { return _precision; }
    void SetPrecision(std::int16_t precision) { _precision = precision; }
    std::string_view GetDescription() const { return _description; }

    /// Whether a writer leaves this chunk out: unless it must always be written, when it holds its
    /// default or must never be written.
    bool IsSkippedOnWrite() const;

protected:
    std::string _key;
    std::uint32_t _readCount = 0;
    std::uint16_t _flags = 0;
    std::int16_t _precision = -1;
    // Every chunk type shares one constant text: a pointer, not a string per chunk.
    const char* _description = kUndescribedType;
};

}  // namespace CoreFramework
