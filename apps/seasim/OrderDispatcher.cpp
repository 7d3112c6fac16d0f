/*
 * Turns the scene's timed orders into calls on vessel agents' command handlers as simulated time
 * passes. The constructor sorts pointers to the orders by due time. Each GiveDue call hands on
 * every order whose time has come, advancing one cursor so that no order is given twice. Every
 * order given is written to the event journal with its outcome, whether or not it reached a
 * handler. The pointers refer into the list passed in, so that list must stay alive and unchanged
 * while the dispatcher is used.
 */
#include "OrderDispatcher.h"

#include <algorithm>

#include "ChannelScript.h"
#include "CustomEnums/PathFollowMode.h"
#include "EventJournal.h"
#include "SceneWorld.h"
#include "aimain/PathFollower.h"
#include "aimain/vessels/AIAgentVessel.h"
#include "aimain/vessels/CommandHandler.h"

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
    // stable_sort keeps orders that share a time in their scene order.
    std::stable_sort(_orders.begin(), _orders.end(),
                     [](const OrderSpec* a, const OrderSpec* b) { return a->at < b->at; });
}

int OrderDispatcher::GiveDue(double t) {
    int given = 0;
    // An order at 2.0 s is given at t = 1.9999999999 because of the 1e-9 slack. A call with an
    // earlier t than before gives nothing new, since the cursor never moves back.
    while (_next < _orders.size() && _orders[_next]->at <= t + kTimeSlack) {
        Give(*_orders[_next++]);
        ++given;
    }
    return given;
}

void OrderDispatcher::Give(const OrderSpec& order) {
    // The record is filled in before the agent is checked, so even an order that cannot be given
    // is logged with its step, agent and order name.
    EventJournal::Record record = _journal.Make("order");
    record["step"] = order.jsonPath;
    record["agent"] = order.agent;
    record["order"] = order.orderName;
    // The agent variable is resolved through the script at the moment the order is given. Anything
    // that is not an AIAgentVessel counts as no vessel.
    auto* vessel = dynamic_cast<AIAgentVessel*>(_script.GetReference(order.agent));
    CommandHandler* handler = vessel ? vessel->GetCommandHandler() : nullptr;
    if (!handler) {
        record["result"] = vessel ? "the agent has no command handler" : "the variable holds no vessel agent";
        _journal.Add(std::move(record));
        return;
    }
    // Only an order that names an object looks one up; every other order has a null object.
    Core::I3DObject* object = order.object.empty() ? nullptr : _world.FindObject(order.object);
    switch (order.kind) {
        case OrderKind::Stop:
            handler->Stop();
            break;
        case OrderKind::FollowPath: {
            // The new path replaces any goals already held, and each goal is a point in (x, z) at
            // height 0.
            handler->ClearGoals();
            for (const auto& goal : order.goals) {
                handler->AddGoal(static_cast<float>(goal[0]), 0.0f, static_cast<float>(goal[1]));
            }
            if (!order.mode.empty()) {
                if (PathFollower* follower = vessel->GetPathFollower()) {
                    // The mode is matched by name against every known mode; a name that matches
                    // none leaves the follower's mode as it was.
                    for (int mode = 0; mode < CustomEnums::kPathFollowModeCount; ++mode) {
                        if (order.mode == CustomEnums::PathFollowModeName(mode)) {
                            follower->SetMode(mode);
                        }
                    }
                }
            }
            handler->FollowPath(order.takeYaw);
            break;
        }
        case OrderKind::ResumePath:
            handler->ResumePath();
            break;
        case OrderKind::ApplySpeed:
            handler->ApplySpeed(static_cast<float>(order.speed));
            break;
        case OrderKind::ApplyFullSpeed:
            handler->ApplyFullSpeed();
            break;
        case OrderKind::FacePoint:
            handler->FacePoint(static_cast<float>(order.point[0]), 0.0f, static_cast<float>(order.point[1]));
            break;
        case OrderKind::FaceObject:
            handler->FaceObject(object);
            break;
        case OrderKind::FollowObject:
            handler->FollowObject(object);
            break;
        case OrderKind::ApproachObject:
            handler->ApproachObject(object);
            break;
        case OrderKind::AbandonObject:
            handler->AbandonObject(object);
            break;
    }
    // The result is the handler's command name, read after the call.
    record["result"] = handler->GetCommandName();
    _journal.Add(std::move(record));
}

}  // namespace Seasim
