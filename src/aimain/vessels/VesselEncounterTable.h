#pragma once
// Interface of the table of pairwise vessel encounters that the vessel AI main keeps.

#include <string>
#include <vector>

class AIAgentVessel;

/// The vessel main refreshes it on its scheduling cycle; vessels ask it for the partners they
/// must keep clear of. The collision-regulation layer provides the table itself.
class VesselEncounterTable {
public:
    virtual ~VesselEncounterTable() = default;

    /// Updates the encounter of the pair, or creates one when the pair qualifies. The first is
    /// the vessel later in the main's agent list.
    virtual void RefreshPair(AIAgentVessel* first, AIAgentVessel* second) = 0;
    /// Every pair (i, j), j < i, of the main's agents; a table may skip pairs too far apart to matter.
    virtual void RefreshAll(const std::vector<AIAgentVessel*>& agents) {
        for (std::size_t i = 0; i < agents.size(); ++i) {
            for (std::size_t j = 0; j < i; ++j) {
                RefreshPair(agents[i], agents[j]);
            }
        }
    }
    /// Ends every encounter the vessel takes part in (it is about to be destroyed).
    virtual void RemoveEncountersOf(AIAgentVessel* agent) = 0;
    /// Appends the vessels the given one is in an encounter with.
    virtual void GetPartners(const AIAgentVessel* agent, std::vector<AIAgentVessel*>& partners) const = 0;
    /// Debug text of the vessel's encounters (empty when it has none).
    virtual std::string DescribeEncountersOf(const AIAgentVessel* agent) const = 0;
};
