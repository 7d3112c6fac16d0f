/*
 * Implements the vessel test fixture: a scripted encounter table and world helpers built on a
 * fresh vessel main. The table records each refresh and removal call, and answers partner queries
 * only from pairs the test sets with Pair. SetUp must run before any Add or Install helper, since
 * they all go through main. Vessels are placed by converting the vessel yaw into the yaw of the
 * scene object.
 */
#include "vessels/VesselTestWorld.h"

#include <memory>

#include "Core/NavMesh.h"
#include "OrloMathLib/HorizontalGeometry.h"

namespace VesselTest {

void ScriptedEncounterTable::RefreshPair(AIAgentVessel* first, AIAgentVessel* second) {
    refreshed.emplace_back(first, second);
}

void ScriptedEncounterTable::RemoveEncountersOf(AIAgentVessel* agent) {
    removed.push_back(agent);
    // Pair stores each link in both directions, so this drops every entry that touches the agent
    // on either side.
    std::erase_if(_partners,
                  [agent](const auto& entry) { return entry.first == agent || entry.second == agent; });
}

void ScriptedEncounterTable::GetPartners(const AIAgentVessel* agent,
                                         std::vector<AIAgentVessel*>& partners) const {
    const auto [from, to] = _partners.equal_range(agent);
    for (auto it = from; it != to; ++it) {
        partners.push_back(it->second);
    }
}

std::string ScriptedEncounterTable::DescribeEncountersOf(const AIAgentVessel* agent) const {
    // Any stored partner yields the marker text; an agent with no partners gets an empty string.
    return _partners.count(agent) ? "\nIn encounter" : "";
}

void ScriptedEncounterTable::Pair(AIAgentVessel* a, AIAgentVessel* b) {
    // Stored both ways so GetPartners finds the link from either vessel; pairing the same two
    // twice adds duplicate entries.
    _partners.emplace(a, b);
    _partners.emplace(b, a);
}

Core::NavMesh* StandInNavMesh() {
    // Built once on first call and shared by all tests: one square face spanning -20000 to 20000
    // in x and z.
    static const std::unique_ptr<Core::NavMesh> mesh = Core::NavMesh::LoadObjText(
        "v -20000 0 -20000\nv 20000 0 -20000\nv 20000 0 20000\nv -20000 0 20000\nf 1 2 3 4\n", "open water");
    return mesh.get();
}

float ObjectYawForVesselYaw(float vesselYaw) {
    // Example: a vessel yaw of pi/2 gives an object yaw of 0.
    return vesselYaw - HorizontalGeometry::kHalfPi;
}

void VesselWorld::SetUp() {
    WorldFixture::SetUp();
    main = std::make_unique<AIMainVessels>();
    main->SetNavMesh(StandInNavMesh());
}

void VesselWorld::TearDown() {
    main.reset();
    WorldFixture::TearDown();
}

AIAgentVessel* VesselWorld::AddVessel(Core::I3DObject* object, int configurationId) {
    return static_cast<AIAgentVessel*>(main->AddAgent(object, &configurationId));
}

AIAgentVessel* VesselWorld::AddVesselAt(const std::string& name, float x, float z, float vesselYaw,
                                        int configurationId) {
    return AddVessel(AddObject(name, {x, 0.0, z}, ObjectYawForVesselYaw(vesselYaw)), configurationId);
}

ScriptedEncounterTable* VesselWorld::InstallEncounterTable() {
    auto table = std::make_unique<ScriptedEncounterTable>();
    ScriptedEncounterTable* raw = table.get();
    // Main takes ownership; the returned pointer stays valid only while main holds this table.
    main->SetEncounterTable(std::move(table));
    return raw;
}

AgentConfiguration* VesselWorld::AddConfiguration(int id, const std::string& name) {
    VesselAgentConfigurationManager* manager = main->GetVesselConfigurationManager();
    // Default configurations are created first, then the new one is added under id and fetched
    // back by that id.
    manager->CreateDefaultConfigurations();
    manager->AddConfiguration(new AgentConfiguration(name, manager, id));
    return manager->GetConfiguration(id);
}

}  // namespace VesselTest
