#pragma once
// Gives the scene's timed orders to vessel agents when their time comes.

#include <cstddef>
#include <vector>

#include "SceneDescription.h"

namespace Seasim {

class ChannelScript;
class EventJournal;
class SceneWorld;

/// Holds the orders sorted by time (stable for equal times) and gives each due order once.
class OrderDispatcher {
public:
    OrderDispatcher(const std::vector<OrderSpec>& orders, ChannelScript& script, SceneWorld& world,
                    EventJournal& journal);

    /// Gives every order due at or before time t (not given yet); the number given.
    int GiveDue(double t);

private:
    void Give(const OrderSpec& order);

    std::vector<const OrderSpec*> _orders;
    std::size_t _next = 0;
    ChannelScript& _script;
    SceneWorld& _world;
    EventJournal& _journal;
};

}  // namespace Seasim
