/*
 * Holds one text value as a channel whose type identifier is the engine's string type.
 */
#pragma once
// A channel holding a text.

#include <string>

#include "Channel/A3d_Channel.h"
#include "Channel/ChannelTypes.h"

/// A string child.
class Aco_StringChannel : public A3d_Channel {
public:
    static constexpr const char* kClassName = "Aco_StringChannel";

    Aco_StringChannel() = default;
    explicit Aco_StringChannel(std::string text) : _text(std::move(text)) {}
    Aco_StringChannel(const Aco_StringChannel&) = default;

    ChannelGuid GetChannelGuid() const override { return ChannelTypes::kString; }

    const char* GetString() const { return _text.c_str(); }
    // A null pointer stores empty text, so GetString never returns null; its pointer lasts until
    // the next SetString.
    void SetString(const char* text) { _text = text ? text : ""; }

private:
    std::string _text;
};
