#pragma once
// A bit-addressed byte stream: values are appended bit by bit or byte by byte and read back in order.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace CoreFramework {

/// Growable stream of bits, lowest bit of each byte first. A byte written on a byte boundary is
/// appended whole; otherwise its eight bits are appended one at a time. Reads that run past the
/// written data fail and mark the stream as failed.
class BitStream {
public:
    BitStream() = default;
    /// A stream holding the given bytes, ready to be read from the start.
    BitStream(const std::uint8_t* bytes, std::size_t count);

    void WriteBit(bool bit);
    void WriteByte(std::uint8_t byte);
    void WriteBytes(const void* bytes, std::size_t count);

    /// Each read fails (returning false and marking the stream) when the stream already failed or
    /// too few bits remain; the destination is left unchanged then.
    bool ReadBit(bool& bit);
    bool ReadByte(std::uint8_t& byte);
    bool ReadBytes(void* bytes, std::size_t count);

    bool HasError() const { return _error; }
    void SetError() { _error = true; }
    void ClearError() { _error = false; }

    std::size_t GetBitCount() const { return _bitCount; }
    std::size_t GetReadBitPosition() const { return _readBit; }
    std::size_t GetRemainingBits() const { return _bitCount - _readBit; }
    /// Moves the read position back to the first bit.
    void RewindRead() { _readBit = 0; }
    const std::vector<std::uint8_t>& GetBytes() const { return _bytes; }

private:
    bool ReadBitUnchecked();

    std::vector<std::uint8_t> _bytes;
    std::size_t _bitCount = 0;
    std::size_t _readBit = 0;
    bool _error = false;
};

}  // namespace CoreFramework
