#pragma once
// Common base of every AI main: engine trigger, agent registry interface and per-main settings.

#include <memory>
#include <vector>

#include "Core/EntityBase.h"
#include "Core/I3DObject.h"
#include "Core/ITrigger.h"
#include "aimain/PriorityArea.h"
#include "aimain/RADMain.h"

namespace Core {
class NavMesh;
class Scenario;
}  // namespace Core
class AIAgentBase;
class AgentConfigurationManager;

/// One kind of AI: registered with the engine from construction to destruction, it runs its
/// agents every frame and holds the navigation mesh, scenario, parent object and priority areas.
class AIMainBase : public Core::ITrigger, public Core::EntityBase, public RADMain {
public:
    AIMainBase();
    ~AIMainBase() override;

    /// Type 1: data is the float frame time, runs Update. Type 0: data is a scene object going
    /// away; every agent and priority area of it goes, and it stops being the parent object.
    /// Null data does nothing; both return 0. Any other type returns 3.
    int OnTrigger(int type, void* data) override;

    virtual unsigned GetAgentsCount() const = 0;
    virtual AIAgentBase* AtAgent(unsigned index) const = 0;
    /// The first agent, in insertion order, attached to the object; null if none.
    virtual AIAgentBase* GetAgentBy3DObject(Core::I3DObject* object) const = 0;
    virtual void RemoveAgentsBy3DObject(Core::I3DObject* object) = 0;
    /// Creates, initialises and lists an agent for the object; null on failure (logged).
    virtual AIAgentBase* AddAgent(Core::I3DObject* object, const int* typeData) = 0;
    /// 0 when removed and destroyed; 3 when the agent is not one of this main's.
    virtual int RemoveAgent(AIAgentBase* agent) = 0;
    /// 0 when every agent is gone; 1 when a removal failed (the rest stay).
    virtual int RemoveAllAgents() = 0;
    /// Called while the agent is still listed, just before it is erased and destroyed.
    virtual void OnRemoveAgent(AIAgentBase* /*agent*/) {}
    /// Called after every SetNavMesh.
    virtual void OnNavMeshSet() {}
    virtual AIAgentBase* CreateAgent(Core::I3DObject* object, const int* typeData) = 0;
    virtual void DestroyAgent(AIAgentBase* agent) = 0;

    /// Every concrete main runs its agents here.
    bool Update(float dt) override = 0;

    void SetNavMesh(Core::NavMesh* navMesh);
    Core::NavMesh* GetNavMesh() const { return _navMesh; }

    /// 3 for a null object; otherwise clamps radius to [0, FLT_MAX] and priority to [0, 100],
    /// appends the area and returns 0.
    int AddPriorityArea(Core::I3DObject* object, float radius, int priority);
    /// Deletes every area of the object: 0 when one was deleted, else 3.
    int RemovePriorityAreaOfObject(Core::I3DObject* object);
    unsigned GetPriorityAreasCount() const { return static_cast<unsigned>(_priorityAreas.size()); }
    /// The area at that index; null (after the check line) when out of range.
    PriorityArea* AtPriorityArea(unsigned index) const;

    void SetParentObject(Core::I3DObject* object) { _parentObject = object; }
    Core::I3DObject* GetParentObject() const { return _parentObject; }
    void SetScenario(Core::Scenario* scenario) { _scenario = scenario; }
    Core::Scenario* GetScenario() const { return _scenario; }

    /// Agent configuration store of the mains that use configurations; null otherwise. Owned: deleted
    /// with the main, after its agents.
    AgentConfigurationManager* configurationManager = nullptr;

protected:
    /// Writes a check line for "AIMain<class <agentClass>>::<operation>".
    static void ReportAgentCheck(const char* agentClass, const char* operation, const char* check,
                                 bool raiseAssertion = true);

    Core::I3DObject* _parentObject = nullptr;  // not owned
    Core::NavMesh* _navMesh = nullptr;         // not owned
    Core::Scenario* _scenario = nullptr;       // not owned
    std::vector<std::unique_ptr<PriorityArea>> _priorityAreas;
};
