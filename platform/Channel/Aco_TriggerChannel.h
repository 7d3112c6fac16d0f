#pragma once
// A trigger channel: firing it runs a callback and then fires the channels linked to it.

#include <functional>

#include "Channel/A3d_Channel.h"
#include "Channel/ChannelTypes.h"

/// A trigger (generic) child. Its links are its targets, fired in link order, so scripts chain
/// commands; a trigger that is fired again while it fires is ignored, so a loop in the graph ends.
class Aco_TriggerChannel : public A3d_Channel {
public:
    static constexpr const char* kClassName = "Aco_TriggerChannel";

    Aco_TriggerChannel() = default;
    explicit Aco_TriggerChannel(std::function<void()> callback) : _callback(std::move(callback)) {}
    Aco_TriggerChannel(const Aco_TriggerChannel& other) : A3d_Channel(other), _callback(other._callback) {}

    ChannelGuid GetChannelGuid() const override { return ChannelTypes::kTrigger; }

    void SetCallback(std::function<void()> callback) { _callback = std::move(callback); }
    /// Appends a target channel.
    void AddTarget(A3d_Channel* target);
    /// Number of times the trigger fired.
    unsigned GetFireCount() const { return _fireCount; }

    void CallChannel() override;

private:
    std::function<void()> _callback;
    unsigned _fireCount = 0;
    bool _firing = false;
};
