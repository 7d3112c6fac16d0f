#pragma once
// Identifiers of the channel engine's own channel and link types.

#include "Channel/ChannelGuid.h"

namespace ChannelTypes {

/// The float channel; value links are read and written as float channels.
inline constexpr ChannelGuid kFloat = ChannelGuid::FromString("be69ccc4-cfc1-4362-ac81-767d199bbfc3");
/// A child holding an engine object reference.
inline constexpr ChannelGuid kCoreRef = ChannelGuid::FromString("34b011dc-643d-4244-a707-71fb7ae9f1ab");
/// An enumeration child.
inline constexpr ChannelGuid kCustomEnum = ChannelGuid::FromString("ab45e013-229e-4123-a29f-57853b9f91ea");
/// A string child.
inline constexpr ChannelGuid kString = ChannelGuid::FromString("246468c7-8907-4b1c-ada8-545077b20aea");
/// A vector child.
inline constexpr ChannelGuid kVector = ChannelGuid::FromString("81dee46f-eb20-4e5f-b3b2-fd6d223b26b3");
/// A trigger (generic) child.
inline constexpr ChannelGuid kTrigger = ChannelGuid::FromString("68ecdd64-5ab8-44c4-998e-bcc5b2a54c37");

}  // namespace ChannelTypes
