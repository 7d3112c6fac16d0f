#include "OrderDispatcher.h"

#include <algorithm>

#include "ChannelScript.h"
#include "EventJournal.h"
#include "SceneWorld.h"

namespace Seasim {
namespace {

/// Due times are compared with a little slack so that an order at a frame's time is not a frame late.
constexpr double kTimeSlack = 1e-9;

}  // namespace

OrderDispatcher::OrderDispatcher(const std::vector<OrderSpec>& orders, ChannelScript& script,
                                 SceneWorld& world, EventJournal& journal)
    : _script(script), _world(world), _journal(journal) {
    for (const OrderSpec& order : orders) {
        _orders.push_back(&order);
    }
    std::stable_sort(_orders.begin(), _orders.end(),
                     [](const OrderSpec* a, const OrderSpec* b) { return a->at < b->at; });
}

int OrderDispatcher::GiveDue(double t) {
    int given = 0;
    while (_next < _orders.size() && _orders[_next]->at <= t + kTimeSlack) {
        Give(*_orders[_next++]);
        ++given;
    }
    return given;
}

void OrderDispatcher::Give(const OrderSpec& order) {
    EventJournal::Record record = _journal.Make("order");
    record["step"] = order.jsonPath;
    record["agent"] = order.agent;
    record["order"] = order.orderName;
    // Vessel agents take orders through their command handler; until agents carry one the order
    // is reported and skipped.
    (void)_script;
    (void)_world;
    record["result"] = "order not supported yet";
    _journal.Add(std::move(record));
}

}  // namespace Seasim
