/*
 * Hands vessel agents to the encounter table as their EncounterVessel base, by implicit
 * conversion, and casts the partners it returns back to agents. RefreshAll and GetPartners reuse
 * member scratch vectors, which are cleared at the start of each call.
 */
#include "aimain/vessels/colreg/AgentEncounterTable.h"

#include "aimain/vessels/AIAgentVessel.h"
#include "aimain/vessels/colreg/EncounterVessel.h"

namespace {

EncounterVessel* AsEncounterVessel(AIAgentVessel* agent) {
    return agent;
}

const EncounterVessel* AsEncounterVessel(const AIAgentVessel* agent) {
    return agent;
}

}  // namespace

AgentEncounterTable::AgentEncounterTable(const ColregRuleBook& rules) : _table(rules) {}

void AgentEncounterTable::RefreshPair(AIAgentVessel* first, AIAgentVessel* second) {
    _table.RefreshPair(AsEncounterVessel(first), AsEncounterVessel(second));
}

void AgentEncounterTable::RefreshAll(const std::vector<AIAgentVessel*>& agents) {
    // Cleared so vessels from the previous refresh never reach the table.
    _vessels.clear();
    for (AIAgentVessel* agent : agents) {
        _vessels.push_back(AsEncounterVessel(agent));
    }
    _table.Refresh(_vessels);
}

void AgentEncounterTable::RemoveEncountersOf(AIAgentVessel* agent) {
    _table.RemoveEncountersOf(AsEncounterVessel(agent));
}

void AgentEncounterTable::GetPartners(const AIAgentVessel* agent,
                                      std::vector<AIAgentVessel*>& partners) const {
    // Only the scratch is cleared; the caller's list is appended to, so partners from earlier
    // calls stay in it.
    _partners.clear();
    _table.GetPartners(AsEncounterVessel(agent), _partners);
    for (EncounterVessel* partner : _partners) {
        // Every vessel the table holds came in as an agent.
        partners.push_back(static_cast<AIAgentVessel*>(partner));
    }
}

std::string AgentEncounterTable::DescribeEncountersOf(const AIAgentVessel* agent) const {
    return _table.DescribeEncountersOf(AsEncounterVessel(agent));
}
