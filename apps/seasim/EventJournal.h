#pragma once
// The run's event records (script results, AI events, log steps, error-log lines, encounters),
// written to events.jsonl.

#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace Seasim {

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

    const std::vector<Record>& Records() const { return _records; }
    /// Names of the AI events each agent threw, in order, without repeats.
    const std::map<std::string, std::vector<std::string>>& AgentEventNames() const { return _agentEvents; }
    /// Number of AI events per agent.
    const std::map<std::string, long>& AgentEventCounts() const { return _agentEventCounts; }
    long CountOfType(const std::string& type) const;

    /// One JSON object per line.
    std::string ToJsonLines() const;

private:
    double _time = 0.0;
    std::vector<Record> _records;
    std::map<std::string, std::vector<std::string>> _agentEvents;
    std::map<std::string, long> _agentEventCounts;
};

}  // namespace Seasim
