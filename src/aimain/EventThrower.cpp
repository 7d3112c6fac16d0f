/*
 * Keeps listener pointers and calls them synchronously, coping with listeners that leave, join or
 * destroy the thrower mid-call. Each ThrowEvent points _destroyedDuringThrow at a local flag, and
 * the destructor sets that flag. This lets the walk stop without touching freed members. Nested
 * throws save the outer flag and throwing state and restore them afterwards.
 */
#include "aimain/EventThrower.h"

#include <algorithm>

#include "Core/ErrorLog.h"
#include "aimain/EventListener.h"

EventThrower::~EventThrower() {
    // Clearing each listener's back pointer keeps its later Unregister from reaching this thrower
    // once it is freed.
    for (EventListener* listener : _listeners) {
        if (listener->thrower == this) {
            listener->thrower = nullptr;
        }
    }
    if (_throwing) {
        ERRLOG(
            "AIMain/EventThrower destructed whilst throwing an event! Did you delete a thrower whilst "
            "executing a "
            "trigger?");
    }
    if (_destroyedDuringThrow) {
        *_destroyedDuringThrow = true;
    }
}

void EventThrower::AddListener(EventListener* listener) {
    if (listener && std::find(_listeners.begin(), _listeners.end(), listener) == _listeners.end()) {
        _listeners.push_back(listener);
    }
}

void EventThrower::RemoveListener(EventListener* listener) {
    std::erase(_listeners, listener);
}

void EventThrower::ThrowEvent(CustomEnums::AIEventType type) {
    const bool outerThrowing = _throwing;
    bool* const outerDestroyed = _destroyedDuringThrow;
    bool destroyed = false;
    _throwing = true;
    _destroyedDuringThrow = &destroyed;
    // The list is copied because OnEvent may add or remove listeners; a listener added during the
    // throw is not called this time.
    const std::vector<EventListener*> listeners = _listeners;
    for (EventListener* listener : listeners) {
        if (std::find(_listeners.begin(), _listeners.end(), listener) == _listeners.end()) {
            continue;  // left during this throw
        }
        listener->OnEvent(type);
        if (destroyed) {
            // The thrower is gone: touch nothing of it, and tell an enclosing throw too.
            if (outerDestroyed) {
                *outerDestroyed = true;
            }
            return;
        }
    }
    _throwing = outerThrowing;
    _destroyedDuringThrow = outerDestroyed;
}
