#pragma once
// The command channel's listener: passes each AI event of its thrower on to the channel.

#include "aimain/EventListener.h"

class Aco_AIMainCC;

/// Owned by one command channel; calls the channel's OnEvent for every event heard.
class CCEventListener : public EventListener {
public:
    explicit CCEventListener(Aco_AIMainCC* channel_) : channel(channel_) {}

    void OnEvent(CustomEnums::AIEventType type) override;

    Aco_AIMainCC* channel;  // not owned
};
