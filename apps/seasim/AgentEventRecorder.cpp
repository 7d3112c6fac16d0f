/*
 * Registers a journal listener on each agent that throws events. Watch walks the agents of the
 * given AI mains, skips any that are not EventThrowers, and gives each remaining one a Listener
 * named after its scene object. From then on, every event that agent throws becomes an agent event
 * in the journal. The recorder owns the listeners in a map keyed by thrower.
 */
#include "AgentEventRecorder.h"

#include "EventJournal.h"
#include "SceneWorld.h"
#include "aimain/AIAgentBase.h"
#include "aimain/AIMainBase.h"
#include "aimain/EventListener.h"
#include "aimain/EventThrower.h"

namespace Seasim {

/// Writes each event of its thrower under the agent's object name.
class AgentEventRecorder::Listener : public EventListener {
public:
    Listener(EventJournal& journal, std::string agent) : _journal(journal), _agent(std::move(agent)) {}

    void OnEvent(CustomEnums::AIEventType type) override {
        const char* name = CustomEnums::AIEventTypeName(static_cast<int>(type));
        // An event type without a name is written as its number, e.g. type 7 becomes "7".
        _journal.AddAgentEvent(_agent, name ? name : std::to_string(static_cast<int>(type)));
    }

private:
    EventJournal& _journal;
    std::string _agent;
};

AgentEventRecorder::AgentEventRecorder(const SceneWorld& world, EventJournal& journal)
    : _world(world), _journal(journal) {}

// Defaulted here, where Listener is a complete type, so the unique_ptrs in the map can destroy it.
AgentEventRecorder::~AgentEventRecorder() = default;

void AgentEventRecorder::Watch(const std::vector<AIMainBase*>& mains) {
    for (AIMainBase* main : mains) {
        for (unsigned i = 0; i < main->GetAgentsCount(); ++i) {
            AIAgentBase* agent = main->AtAgent(i);
            auto* thrower = dynamic_cast<EventThrower*>(agent);
            if (!thrower) {
                continue;
            }
            // operator[] adds an empty entry the first time a thrower is seen; a thrower that
            // already has its listener is left alone, so repeated Watch calls register only new
            // agents.
            std::unique_ptr<Listener>& listener = _listeners[thrower];
            if (listener && listener->thrower == thrower) {
                continue;
            }
            listener = std::make_unique<Listener>(_journal, _world.NameOf(agent->Get3DObject()));
            listener->thrower = thrower;
            listener->Register();
        }
    }
}

}  // namespace Seasim
