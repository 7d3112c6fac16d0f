/*
 * Ordinary records are JSON objects stamped with the current simulated time. Encounter records
 * stay as compact structs holding text indexes and become JSON only when they are written.
 * AddEncounter notes how many ordinary records came before each encounter, and WriteJsonLines uses
 * that count to put both kinds back in the order they happened.
 */
#include "EventJournal.h"

#include <algorithm>

#include "JsonNumbers.h"
#include "JsonText.h"

namespace Seasim {

EventJournal::Record EventJournal::Make(const char* type) const {
    Record record;
    record["t"] = JsonNumbers::Time(_time);
    record["type"] = type;
    return record;
}

void EventJournal::Add(Record record) {
    _records.push_back(std::move(record));
}

void EventJournal::AddAgentEvent(const std::string& agent, const std::string& eventName) {
    Record record = Make("ai_event");
    record["agent"] = agent;
    record["event"] = eventName;
    Add(std::move(record));
    // Names are kept once each, in the order first seen, while the count below includes every
    // repeat.
    std::vector<std::string>& names = _agentEvents[agent];
    if (std::find(names.begin(), names.end(), eventName) == names.end()) {
        names.push_back(eventName);
    }
    ++_agentEventCounts[agent];
}

void EventJournal::AddEncounter(EncounterRecord record) {
    // The current time always overwrites the caller's t. recordsBefore is the number of ordinary
    // records at this moment and is used for ordering on output.
    record.t = JsonNumbers::Time(_time);
    record.recordsBefore = _records.size();
    _encounters.push_back(record);
}

EventJournal::Record EventJournal::EncounterJson(const EncounterRecord& encounter) const {
    using Phase = EncounterRecord::Phase;
    const auto texts = [this](const std::uint32_t(&indexes)[2]) {
        return Record::array({TextOf(indexes[0]), TextOf(indexes[1])});
    };
    Record record;
    record["t"] = encounter.t;
    record["type"] = "encounter";
    record["phase"] = encounter.phase == Phase::Created         ? "created"
                      : encounter.phase == Phase::CloseQuarters ? "close_quarters"
                                                                : "resolved";
    record["agents"] = texts(encounter.agents);
    // Pair records carry bearings and distance only when created and measured, plus decisions when
    // created. Resolved and close-quarters pair records hold only t, type, phase and agents, and
    // no serial.
    if (encounter.fromPairs) {
        if (encounter.phase == Phase::Created) {
            if (encounter.measured) {
                record["bearings"] = {encounter.bearings[0], encounter.bearings[1]};
                record["distance"] = encounter.distance;
            }
            record["decisions"] = texts(encounter.decisions);
        }
        return record;
    }
    // Collision-regulation records carry decisions and the rule when created and when resolved,
    // but not at close quarters.
    if (encounter.phase != Phase::CloseQuarters) {
        record["decisions"] = texts(encounter.decisions);
        record["rule"] = TextOf(encounter.rule);
    }
    if (encounter.phase == Phase::Created) {
        record["rules"] = texts(encounter.rules);
        record["bearings"] = texts(encounter.bearingTexts);
        record["distance"] = encounter.distance;
        record["time_to_collision"] = encounter.timeToCollision;
    } else if (encounter.phase == Phase::Resolved) {
        record["closest"] = encounter.closest;
        Record turns = Record::array();
        for (const std::int8_t turn : encounter.turns) {
            turns.push_back(EncounterRecord::TurnName(turn));
        }
        record["turns"] = std::move(turns);
    }
    record["serial"] = encounter.serial;
    return record;
}

void EventJournal::WriteJsonLines(std::ostream& out) const {
    auto encounter = _encounters.begin();
    const auto writeEncountersUpTo = [&](std::size_t recordsBefore) {
        // Every encounter whose recordsBefore is ≤ i is written before record i. For example, one
        // added when 3 records existed comes after records 0–2 and before record 3. This relies on
        // _encounters being in nondecreasing recordsBefore order, which holds because _records
        // only grows.
        for (; encounter != _encounters.end() && encounter->recordsBefore <= recordsBefore; ++encounter) {
            out << DumpJson(EncounterJson(*encounter)) << '\n';
        }
    };
    for (std::size_t i = 0; i < _records.size(); ++i) {
        writeEncountersUpTo(i);
        out << DumpJson(_records[i]) << '\n';
    }
    // Encounters added after the last ordinary record are written at the end.
    writeEncountersUpTo(_records.size());
}

}  // namespace Seasim
