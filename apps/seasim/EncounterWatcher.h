#pragma once
// Writes the vessel mains' encounters into the journal as they are created and resolved.

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "EventJournal.h"

class AIMainBase;
class AgentEncounterTable;

namespace Seasim {

class SceneWorld;

/// Compares each frame's encounters with the previous frame's: new ones are "created" (with both
/// decisions, the deciding rules, relative bearings, distance and time to collision), a stand-on
/// vessel's close quarters are noted once, vanished ones are "resolved" with the closest approach
/// during the encounter and the side each vessel first turned to. Tables other than the collision-regulation
/// one are watched through their pairs and descriptions.
class EncounterWatcher {
public:
    EncounterWatcher(const SceneWorld& world, EventJournal& journal);

    void Update(const std::vector<AIMainBase*>& mains);
    /// Encounters created so far.
    long Created() const { return _created; }

private:
    using Pair = std::pair<std::string, std::string>;

    /// What is kept of an open encounter until it ends.
    struct OpenEncounter {
        /// The created record: names, decisions, rule and serial for the later ones.
        EncounterRecord record;
        float startYaw[2] = {0.0f, 0.0f};
        /// Side of the first turn beyond a few degrees from the course at creation: 1 port, -1
        /// starboard, 0 none yet.
        int firstTurn[2] = {0, 0};
        double closest = -1.0;
        bool closeQuarters = false;
        bool seen = false;
    };

    void WatchTable(const AgentEncounterTable& table);
    void UpdatePairs(const std::vector<AIMainBase*>& mains, std::set<Pair>& now);

    const SceneWorld& _world;
    EventJournal& _journal;
    std::set<Pair> _open;
    std::map<unsigned long, OpenEncounter> _openEncounters;
    long _created = 0;
};

}  // namespace Seasim
