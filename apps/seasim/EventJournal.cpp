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
    std::vector<std::string>& names = _agentEvents[agent];
    if (std::find(names.begin(), names.end(), eventName) == names.end()) {
        names.push_back(eventName);
    }
    ++_agentEventCounts[agent];
}

long EventJournal::CountOfType(const std::string& type) const {
    return static_cast<long>(std::count_if(_records.begin(), _records.end(), [&](const Record& record) {
        return record["type"].get_ref<const std::string&>() == type;
    }));
}

std::string EventJournal::ToJsonLines() const {
    std::string text;
    for (const Record& record : _records) {
        text += DumpJson(record);
        text += '\n';
    }
    return text;
}

}  // namespace Seasim
