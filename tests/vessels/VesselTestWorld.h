#pragma once
// Test fixture for vessels: a quiet world with a vessel main, and a scripted encounter table.

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "aimain/vessels/AIMainVessels.h"
#include "aimain/vessels/VesselAgentConfigurationManager.h"
#include "support/WorldFixture.h"

namespace VesselTest {

/// An encounter table whose partners the test sets; it records the pairs it is asked about.
class ScriptedEncounterTable : public VesselEncounterTable {
public:
    void RefreshPair(AIAgentVessel* first, AIAgentVessel* second) override;
    void RemoveEncountersOf(AIAgentVessel* agent) override;
    void GetPartners(const AIAgentVessel* agent, std::vector<AIAgentVessel*>& partners) const override;
    std::string DescribeEncountersOf(const AIAgentVessel* agent) const override;

    /// Makes the two vessels partners of each other.
    void Pair(AIAgentVessel* a, AIAgentVessel* b);

    std::vector<std::pair<AIAgentVessel*, AIAgentVessel*>> refreshed;
    std::vector<AIAgentVessel*> removed;

private:
    std::multimap<const AIAgentVessel*, AIAgentVessel*> _partners;
};

/// World fixture with one vessel main on a stand-in mesh.
class VesselWorld : public SeasimTest::WorldFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    /// Adds a vessel agent for the object with the configuration id.
    AIAgentVessel* AddVessel(Core::I3DObject* object, int configurationId = VesselConfigurationId::Normal);
    /// A vessel on a new plain scene object whose vessel yaw (heading angle) is given.
    AIAgentVessel* AddVesselAt(const std::string& name, float x, float z, float vesselYaw,
                               int configurationId = VesselConfigurationId::Normal);
    /// Installs a scripted encounter table on the main and returns it.
    ScriptedEncounterTable* InstallEncounterTable();
    /// A configuration derived from "Normal" under a new id (added to the main's manager).
    AgentConfiguration* AddConfiguration(int id, const std::string& name);

    std::unique_ptr<AIMainVessels> main;
};

/// Open water 40 km across, centred on the origin (shared by every test).
Core::NavMesh* StandInNavMesh();

/// Object yaw that gives the vessel yaw (the vessel's yaw is the object's plus a quarter turn).
float ObjectYawForVesselYaw(float vesselYaw);

}  // namespace VesselTest
