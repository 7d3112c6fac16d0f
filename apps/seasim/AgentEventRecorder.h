#pragma once
// Listens to every vessel agent's AI events and writes them into the run's journal.

#include <map>
#include <memory>
#include <string>
#include <vector>

class AIMainBase;
class EventThrower;

namespace Seasim {

class EventJournal;
class SceneWorld;

/// One listener per event-throwing agent; agents that appear later are picked up by Watch.
class AgentEventRecorder {
public:
    AgentEventRecorder(const SceneWorld& world, EventJournal& journal);
    ~AgentEventRecorder();
    AgentEventRecorder(const AgentEventRecorder&) = delete;
    AgentEventRecorder& operator=(const AgentEventRecorder&) = delete;

    /// Registers with every agent of the mains that throws events and is not listened to yet.
    void Watch(const std::vector<AIMainBase*>& mains);

private:
    class Listener;

    const SceneWorld& _world;
    EventJournal& _journal;
    std::map<EventThrower*, std::unique_ptr<Listener>> _listeners;
};

}  // namespace Seasim
