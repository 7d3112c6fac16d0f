#pragma once
// Source of AI events: calls its listeners synchronously.

#include <vector>

#include "CustomEnums/AIEventType.h"

class EventListener;

/// Keeps its listeners in registration order (no duplicates) and calls them on ThrowEvent.
class EventThrower {
public:
    EventThrower() = default;
    EventThrower(const EventThrower&) = delete;
    EventThrower& operator=(const EventThrower&) = delete;
    /// Detaches every listener; destruction during a throw is logged.
    virtual ~EventThrower();

    void AddListener(EventListener* listener);
    void RemoveListener(EventListener* listener);
    /// Calls every listener in order. Listeners may leave or join meanwhile: one that left is
    /// not called any more; if a listener destroys the thrower, the walk stops there.
    void ThrowEvent(CustomEnums::AIEventType type);

    const std::vector<EventListener*>& GetListeners() const { return _listeners; }
    bool IsThrowing() const { return _throwing; }

private:
    std::vector<EventListener*> _listeners;  // not owned
    bool _throwing = false;
    bool* _destroyedDuringThrow = nullptr;  // set by the innermost ThrowEvent running
};
