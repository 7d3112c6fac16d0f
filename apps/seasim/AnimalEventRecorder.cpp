/*
 * Tracks every whale and seagull across frames by scene object, comparing the state object each
 * agent has now with the one stored last frame. A whale's change is journaled at once with the
 * previous and new state names. A gull's changes are only counted by state name until Finish
 * writes one summary per gull.
 */
#include "AnimalEventRecorder.h"

#include "EventJournal.h"
#include "JsonNumbers.h"
#include "SceneWorld.h"
#include "aimain/AIMainBase.h"
#include "aimain/animals/AIAgentSeagull.h"
#include "aimain/animals/AIAgentWhale.h"

namespace Seasim {

AnimalEventRecorder::AnimalEventRecorder(const SceneWorld& world, EventJournal& journal)
    : _world(world), _journal(journal) {}

void AnimalEventRecorder::AfterFrame(const std::vector<AIMainBase*>& mains) {
    for (AIMainBase* main : mains) {
        for (unsigned i = 0; i < main->GetAgentsCount(); ++i) {
            AIAgentBase* agent = main->AtAgent(i);
            if (const auto* whale = dynamic_cast<const AIAgentWhale*>(agent)) {
                auto [it, added] = _whales.try_emplace(whale->Get3DObject());
                Watched& watched = it->second;
                // On a whale's first frame only its name is stored, so its starting state is never
                // reported as a change.
                if (added) {
                    watched.name = _world.NameOf(whale->Get3DObject());
                } else if (watched.state != whale->GetCurrentState()) {
                    EventJournal::Record record = _journal.Make("whale_state");
                    record["agent"] = watched.name;
                    record["from"] = watched.stateName;
                    record["to"] = whale->GetStateName();
                    record["y"] = JsonNumbers::Measure(whale->position.y);
                    record["animation"] = whale->animation;
                    _journal.Add(std::move(record));
                }
                watched.state = whale->GetCurrentState();
                watched.stateName = whale->GetStateName();
            } else if (const auto* gull = dynamic_cast<const AIAgentSeagull*>(agent)) {
                auto [it, added] = _gulls.try_emplace(gull->Get3DObject());
                Watched& watched = it->second;
                if (added) {
                    watched.name = _world.NameOf(gull->Get3DObject());
                }
                // A new gull's stored state starts null, so its first frame counts the state it
                // starts in, unless that state is null. Starting Idle, flying, then returning to
                // Idle gives Idle 2, Fly 1.
                if (watched.state != gull->GetCurrentState()) {
                    ++watched.entered[gull->GetStateName()];
                }
                watched.state = gull->GetCurrentState();
            }
        }
    }
}

void AnimalEventRecorder::Finish() {
    for (const auto& [object, watched] : _gulls) {
        (void)object;
        EventJournal::Record record = _journal.Make("gull_states");
        record["agent"] = watched.name;
        long changes = 0;
        for (const auto& [state, count] : watched.entered) {
            record["entered"][state] = count;
            changes += count;
        }
        // The sum of all entries, 3 in that example.
        record["changes"] = changes;
        _journal.Add(std::move(record));
    }
}

}  // namespace Seasim
