#pragma once
// Identifier of a channel type or link type: 16 bytes in the engine's GUID layout.

#include <cstdint>
#include <string>

/// A channel type identifier, parsed at compile time from its "xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx" text.
struct ChannelGuid {
    std::uint32_t data1 = 0;
    std::uint16_t data2 = 0;
    std::uint16_t data3 = 0;
    std::uint8_t data4[8] = {};

    constexpr bool operator==(const ChannelGuid&) const = default;

    /// Parses the canonical 36-character text; a malformed text yields the all-zero identifier.
    static constexpr ChannelGuid FromString(const char* text) {
        ChannelGuid guid;
        int digits[32] = {};
        int count = 0;
        for (int i = 0; text[i] != '\0'; ++i) {
            const char c = text[i];
            if (c == '-') {
                continue;
            }
            const int value = HexValue(c);
            if (value < 0 || count == 32) {
                return ChannelGuid{};
            }
            digits[count++] = value;
        }
        if (count != 32) {
            return ChannelGuid{};
        }
        guid.data1 = static_cast<std::uint32_t>(Take(digits, 0, 8));
        guid.data2 = static_cast<std::uint16_t>(Take(digits, 8, 4));
        guid.data3 = static_cast<std::uint16_t>(Take(digits, 12, 4));
        for (int i = 0; i < 8; ++i) {
            guid.data4[i] = static_cast<std::uint8_t>(Take(digits, 16 + 2 * i, 2));
        }
        return guid;
    }

    /// The canonical lower-case text.
    std::string ToString() const;

private:
    static constexpr int HexValue(char c) {
        if (c >= '0' && c <= '9') {
            return c - '0';
        }
        if (c >= 'a' && c <= 'f') {
            return c - 'a' + 10;
        }
        if (c >= 'A' && c <= 'F') {
            return c - 'A' + 10;
        }
        return -1;
    }
    static constexpr std::uint64_t Take(const int* digits, int first, int count) {
        std::uint64_t value = 0;
        for (int i = 0; i < count; ++i) {
            value = value * 16 + static_cast<std::uint64_t>(digits[first + i]);
        }
        return value;
    }
};

static_assert(sizeof(ChannelGuid) == 16, "a channel identifier is 16 bytes");
