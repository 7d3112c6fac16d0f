#pragma once
// Writes the animals' state changes into the events file: every change of a whale, a summary per gull.

#include <map>
#include <string>
#include <vector>

class AIMainBase;

namespace Core {
class I3DObject;
}

namespace Seasim {

class EventJournal;
class SceneWorld;

/// Looks at every whale and seagull after each frame. A whale's change of state is one
/// "whale_state" record (from, to, height, animation); a gull's changes are counted and written
/// as one "gull_states" record per gull when the run ends.
class AnimalEventRecorder {
public:
    AnimalEventRecorder(const SceneWorld& world, EventJournal& journal);

    void AfterFrame(const std::vector<AIMainBase*>& mains);
    /// The gulls' summaries.
    void Finish();

private:
    struct Watched {
        std::string name;
        const void* state = nullptr;
        std::string stateName;
        std::map<std::string, long> entered;
    };

    const SceneWorld& _world;
    EventJournal& _journal;
    std::map<Core::I3DObject*, Watched> _whales;
    std::map<Core::I3DObject*, Watched> _gulls;
};

}  // namespace Seasim
