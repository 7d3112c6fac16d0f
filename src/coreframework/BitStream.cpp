/*
 * Keeps bits lowest-first in a byte vector, with _bitCount as the write end and _readBit as a
 * separate read cursor. Writes always append. Reads check the remaining bits first and set the
 * sticky error flag when too few remain. Byte-aligned byte writes and reads take a whole-byte
 * path; unaligned ones go bit by bit.
 */
#include "coreframework/BitStream.h"

#include <cstring>

namespace CoreFramework {

// Every given byte counts as 8 written bits, and reading starts at bit 0.
BitStream::BitStream(const std::uint8_t* bytes, std::size_t count)
    : _bytes(bytes, bytes + count), _bitCount(count * 8) {}

void BitStream::WriteBit(bool bit) {
    // Example: with 10 bits written, the next bit sets bit 2 of byte 1. A fresh zero byte is
    // pushed only at multiples of 8.
    const std::size_t bitInByte = _bitCount % 8;
    if (bitInByte == 0) {
        _bytes.push_back(0);
    }
    if (bit) {
        _bytes.back() = static_cast<std::uint8_t>(_bytes.back() | (1u << bitInByte));
    }
    ++_bitCount;
}

void BitStream::WriteByte(std::uint8_t byte) {
    if (_bitCount % 8 == 0) {
        _bytes.push_back(byte);
        _bitCount += 8;
        return;
    }
    // Unaligned case: after 3 bits, the byte's bits 0–4 fill bits 3–7 of the current byte and bits
    // 5–7 start a new byte.
    for (int bit = 0; bit < 8; ++bit) {
        WriteBit(((byte >> bit) & 1u) != 0);
    }
}

void BitStream::WriteBytes(const void* bytes, std::size_t count) {
    const auto* source = static_cast<const std::uint8_t*>(bytes);
    for (std::size_t i = 0; i < count; ++i) {
        WriteByte(source[i]);
    }
}

// No bounds check; ReadBit and ReadBytes verify the remaining bits first.
bool BitStream::ReadBitUnchecked() {
    const bool bit = ((_bytes[_readBit / 8] >> (_readBit % 8)) & 1u) != 0;
    ++_readBit;
    return bit;
}

bool BitStream::ReadBit(bool& bit) {
    if (_error || GetRemainingBits() < 1) {
        _error = true;
        return false;
    }
    bit = ReadBitUnchecked();
    return true;
}

bool BitStream::ReadByte(std::uint8_t& byte) {
    return ReadBytes(&byte, 1);
}

bool BitStream::ReadBytes(void* bytes, std::size_t count) {
    // Only whole remaining bytes count: 12 remaining bits allow one byte. Once failed, every read
    // fails until ClearError.
    if (_error || GetRemainingBits() / 8 < count) {
        _error = true;
        return false;
    }
    auto* target = static_cast<std::uint8_t*>(bytes);
    if (_readBit % 8 == 0) {
        // The copy is skipped for a zero count.
        if (count > 0) {
            std::memcpy(target, _bytes.data() + _readBit / 8, count);
        }
        _readBit += count * 8;
        return true;
    }
    for (std::size_t i = 0; i < count; ++i) {
        std::uint8_t byte = 0;
        for (int bit = 0; bit < 8; ++bit) {
            if (ReadBitUnchecked()) {
                byte = static_cast<std::uint8_t>(byte | (1u << bit));
            }
        }
        target[i] = byte;
    }
    return true;
}

}  // namespace CoreFramework
