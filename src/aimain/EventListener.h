#pragma once
// Receiver of AI events thrown by an agent.

#include "CustomEnums/AIEventType.h"

class EventThrower;

/// Hears the events of one thrower while registered with it.
class EventListener {
public:
    EventListener() = default;
    EventListener(const EventListener&) = delete;
    EventListener& operator=(const EventListener&) = delete;
    /// Leaves the thrower, if any.
    virtual ~EventListener();

    virtual void OnEvent(CustomEnums::AIEventType type) = 0;

    /// Joins the listeners of `thrower` (when set).
    void Register();
    /// Leaves the listeners of `thrower` (when set) and forgets it.
    void Unregister();

    EventThrower* thrower = nullptr;  // not owned; null when not registered
};
