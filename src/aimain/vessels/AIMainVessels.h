#pragma once
// The AI main for ships: creates vessel agents from configurations and schedules one full
// vessel decision per frame.

#include <memory>
#include <string>
#include <vector>

#include "aimain/AIMain.h"
#include "aimain/vessels/AIAgentVessel.h"
#include "aimain/vessels/VesselEncounterTable.h"
#include "aimain/vessels/colreg/ColregRuleBook.h"
#include "coreframework/serializer/Serializer.h"

class VesselAgentConfigurationManager;

/// Runs the vessel agents: every frame PreUpdate and PostUpdate for all, one full Update by a
/// rotating cursor (and every frame for the vessels that ask for it), and at each cycle start
/// the encounter refresh, the deployer and the levels of detail.
class AIMainVessels : public AIMain<AIAgentVessel> {
public:
    /// The vessel configuration keys are registered at once; the built-in configurations appear
    /// with the first agent.
    AIMainVessels();
    ~AIMainVessels() override;

    /// Type 0 (an object goes away) first resets every order that refers to the object, then
    /// removes its agents as every main does.
    int OnTrigger(int type, void* data) override;
    /// The scheduler; always true.
    bool Update(float dt) override;
    /// typeData points to the configuration id (none: 0). Null, with a log line, for an unknown id.
    AIAgentBase* CreateAgent(Core::I3DObject* object, const int* typeData) override;
    /// Ends the removed vessel's encounters and cancels the object orders aimed at it.
    void OnRemoveAgent(AIAgentBase* agent) override;

    /// False when the point lies closer to a vessel than its clearance radius (twice its
    /// length, at least 150 m).
    bool IsPointFree(const OrloMathLib::Vec3& position) const override;
    /// Position of the first "Player" vessel with a control; the zero vector without one.
    OrloMathLib::Vec3 GetFocusPosition() const override;
    unsigned GetRADAgentsCount() const override { return GetAgentsCount(); }
    RADAgent* AtRADAgent(unsigned index) const override;

    /// Stored text of the main ("AIMainBase" block), carrying the configurations.
    int Export(int serializerFlag, std::string& output, int depth) override;
    int Import(int serializerFlag, std::string& input) override;
    CoreFramework::Serializer* GetStateSerializer() { return &_stateSerializer; }

    /// "AIMainVessels: agents: <count> updated #: <cursor>".
    std::string GetDebugStatus() const;

    VesselAgentConfigurationManager* GetVesselConfigurationManager() const;

    /// Installs the encounter table (owned); null removes it.
    void SetEncounterTable(std::unique_ptr<VesselEncounterTable> table);
    VesselEncounterTable* GetEncounterTable() const { return _encounters.get(); }
    /// Refreshes the encounter of every pair (i, j), j < i, in that nesting order.
    void RefreshEncounters();
    /// The vessels the given one is in an encounter with (none without a table).
    void GetEncounterPartners(const AIAgentVessel* agent, std::vector<AIAgentVessel*>& partners) const;

    /// The collision regulations the encounters are decided by.
    const ColregRuleBook& GetColregRules() const { return _colregRules; }

    /// Index of the agent whose full update is next.
    unsigned nextScheduledAgent = 0;

private:
    /// Cycle start: encounters, the random agent deployer, then every level of detail.
    void StartCycle(bool updateEveryAgent, float dt);
    void UpdateDeployer();
    /// Orders of other vessels that follow, approach or abandon the removed one go back to "Stop".
    void CancelOrdersAimedAt(const AIAgentVessel* removed);

    ColregRuleBook _colregRules;
    std::unique_ptr<VesselEncounterTable> _encounters;
    CoreFramework::Serializer _stateSerializer;
};
