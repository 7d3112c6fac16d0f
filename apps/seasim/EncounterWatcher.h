#pragma once
// Writes the vessel mains' encounters into the journal as they are created and resolved.

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

class AIMainBase;

namespace Seasim {

class EventJournal;
class SceneWorld;

/// Compares each frame's encounter pairs with the previous frame's: new pairs are "created" (with
/// both relative bearings, the distance and the encounter descriptions, which carry the decisions
/// and the deciding rule), vanished pairs "resolved".
class EncounterWatcher {
public:
    EncounterWatcher(const SceneWorld& world, EventJournal& journal);

    void Update(const std::vector<AIMainBase*>& mains);
    /// Encounters created so far.
    long Created() const { return _created; }

private:
    using Pair = std::pair<std::string, std::string>;

    const SceneWorld& _world;
    EventJournal& _journal;
    std::set<Pair> _open;
    long _created = 0;
};

}  // namespace Seasim
