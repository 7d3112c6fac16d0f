#pragma once
// The record a plug-in hands the engine to describe the channel class it contributes.

#include <cstdint>

#include "Channel/ChannelGuid.h"

/// Description of a channel class: its name, its identifier and the identifier of its base class.
struct ChannelTypeRecord {
    /// Zero-terminated class name, at most 79 characters.
    char className[80];
    ChannelGuid classGuid;
    ChannelGuid baseGuid;
    std::uint8_t reserved0[8];
    std::int32_t typeFlags;
    std::uint8_t reserved1[4];
    std::int32_t typeData;
};

static_assert(sizeof(ChannelTypeRecord) == 132, "the engine reads a 132-byte type record");
