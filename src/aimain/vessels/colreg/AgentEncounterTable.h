#pragma once
// The vessel main's encounter table: the collision-regulation table seen through the main's seam.

#include <string>
#include <vector>

#include "aimain/vessels/VesselEncounterTable.h"
#include "aimain/vessels/colreg/EncounterTable.h"

class ColregRuleBook;
class EncounterVessel;

/// Hands the main's vessel agents to the encounter table and its answers back as agents.
class AgentEncounterTable : public VesselEncounterTable {
public:
    explicit AgentEncounterTable(const ColregRuleBook& rules);

    void RefreshPair(AIAgentVessel* first, AIAgentVessel* second) override;
    void RemoveEncountersOf(AIAgentVessel* agent) override;
    void GetPartners(const AIAgentVessel* agent, std::vector<AIAgentVessel*>& partners) const override;
    std::string DescribeEncountersOf(const AIAgentVessel* agent) const override;
    /// Every pair of the list, the ones too far apart skipped.
    void RefreshAll(const std::vector<AIAgentVessel*>& agents) override;

    EncounterTable& GetTable() { return _table; }
    const EncounterTable& GetTable() const { return _table; }

private:
    EncounterTable _table;
    /// Scratch of RefreshAll and GetPartners.
    std::vector<EncounterVessel*> _vessels;
    mutable std::vector<EncounterVessel*> _partners;
};
