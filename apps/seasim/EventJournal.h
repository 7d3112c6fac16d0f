#pragma once
// The run's event records (script results, AI events, log steps, error-log lines, encounters),
// written to events.jsonl.

#include <cstdint>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "TextTable.h"

namespace Seasim {

/// An encounter's record, kept compact because a long run holds thousands of them: its texts are
/// indexes into the journal's text table, and its JSON is built only while an output is written.
/// What it holds depends on its phase and on the table it came from (`fromPairs`: a table other
/// than the collision-regulation one, watched through its pairs and descriptions).
struct EncounterRecord {
    enum class Phase : std::uint8_t { Created, CloseQuarters, Resolved };

    double t = 0.0;
    Phase phase = Phase::Created;
    bool fromPairs = false;
    /// A created pair's bearings and distance are known (both vessels have a control).
    bool measured = false;
    std::uint32_t agents[2] = {0, 0};
    std::uint32_t decisions[2] = {0, 0};
    std::uint32_t rule = 0;
    /// Created: each participant's rule and relative bearing as texts.
    std::uint32_t rules[2] = {0, 0};
    std::uint32_t bearingTexts[2] = {0, 0};
    /// A created pair's relative bearings (radians).
    double bearings[2] = {0.0, 0.0};
    double distance = 0.0;
    double timeToCollision = 0.0;
    /// Resolved: the closest approach and each vessel's first turn (1 port, -1 starboard, 0 none).
    double closest = 0.0;
    std::int8_t turns[2] = {0, 0};
    unsigned long serial = 0;
    /// How many of the journal's other records came before it.
    std::size_t recordsBefore = 0;

    /// Resolved records of the collision-regulation table carry the decisions, the rule and the
    /// closest approach.
    bool IsDecidedResolution() const { return phase == Phase::Resolved && !fromPairs; }
    /// "port", "starboard" or "none" for a first turn.
    static std::string TurnName(std::int8_t turn) {
        return turn == 0 ? "none" : turn > 0 ? "port" : "starboard";
    }
};

/// Collects event records stamped with the simulated time, in the order they happened.
class EventJournal {
public:
    using Record = nlohmann::ordered_json;

    void SetTime(double t) { _time = t; }
    double GetTime() const { return _time; }

    /// A new record {"t": now, "type": type}; fill it and Add it.
    Record Make(const char* type) const;
    void Add(Record record);
    /// Records an AI event thrown by an agent.
    void AddAgentEvent(const std::string& agent, const std::string& eventName);
    /// Adds an encounter record stamped with the current time; its texts come from Text.
    void AddEncounter(EncounterRecord record);
    /// The index of a text for an encounter record.
    std::uint32_t Text(const std::string& text) { return _texts.Index(text); }
    const std::string& TextOf(std::uint32_t index) const { return _texts.Text(index); }

    /// Every record but the encounters.
    const std::vector<Record>& Records() const { return _records; }
    /// The encounter records in the order they happened.
    const std::vector<EncounterRecord>& Encounters() const { return _encounters; }
    /// An encounter record as JSON, as it appears in events.jsonl.
    Record EncounterJson(const EncounterRecord& encounter) const;
    /// Names of the AI events each agent threw, in order, without repeats.
    const std::map<std::string, std::vector<std::string>>& AgentEventNames() const { return _agentEvents; }
    /// Number of AI events per agent.
    const std::map<std::string, long>& AgentEventCounts() const { return _agentEventCounts; }

    /// Writes every record, encounters among them, as one JSON object per line.
    void WriteJsonLines(std::ostream& out) const;

private:
    double _time = 0.0;
    std::vector<Record> _records;
    std::vector<EncounterRecord> _encounters;
    TextTable _texts;
    std::map<std::string, std::vector<std::string>> _agentEvents;
    std::map<std::string, long> _agentEventCounts;
};

}  // namespace Seasim
