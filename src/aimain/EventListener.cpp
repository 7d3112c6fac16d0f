/*
 * Joins and leaves the thrower named by the listener's thrower field; a destroyed listener leaves
 * it automatically.
 */
#include "aimain/EventListener.h"

#include "aimain/EventThrower.h"

EventListener::~EventListener() {
    Unregister();
}

void EventListener::Register() {
    if (thrower) {
        thrower->AddListener(this);
    }
}

void EventListener::Unregister() {
    if (thrower) {
        thrower->RemoveListener(this);
        thrower = nullptr;
    }
}
