#pragma once
// The engine's float-valued channel.

#include "Channel/A3d_Channel.h"
#include "Channel/ChannelTypes.h"

/// A channel holding a float value that scripts read and write.
class Aco_FloatChannel : public A3d_Channel {
public:
    static constexpr const char* kClassName = "Aco_FloatChannel";

    Aco_FloatChannel() = default;
    Aco_FloatChannel(const Aco_FloatChannel&) = default;

    ChannelGuid GetChannelGuid() const override { return ChannelTypes::kFloat; }
    bool IsOfType(const ChannelGuid& guid) const override { return guid == ChannelTypes::kFloat; }

    float GetFloat() override { return _value; }
    void SetFloat(float value) override { _value = value; }
    /// Sets the value and remembers it as the channel's default.
    virtual void SetDefaultFloatSetting(float value) { _value = _defaultValue = value; }
    float GetDefaultFloatSetting() const { return _defaultValue; }

private:
    float _value = 0.0f;
    float _defaultValue = 0.0f;
};
