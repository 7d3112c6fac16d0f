/*
 * Shared machinery of every AI main. Construction registers the main with the engine and
 * destruction unregisters it. OnTrigger turns engine triggers into per-frame updates, or into
 * clean-up of a scene object that is about to go. The priority-area list is kept here.
 * Agent-specific check lines pass through ReportAgentCheck, which adds the agent class and the
 * operation to the label.
 */
#include "aimain/AIMainBase.h"

#include <algorithm>
#include <cfloat>
#include <cstdio>

#include "Core/CoreEngine.h"
#include "aimain/vessels/AgentConfigurationManager.h"
#include "coreframework/Precondition.h"

AIMainBase::AIMainBase() {
    Core::CoreEngine::Instance().RegisterAIMain(this);
}

AIMainBase::~AIMainBase() {
    Core::CoreEngine::Instance().UnregisterAIMain(this);
    // This runs after the derived AIMain destructor, which has already removed the main's agents,
    // so none of them outlives the configuration store.
    delete configurationManager;
}

int AIMainBase::OnTrigger(int type, void* data) {
    switch (type) {
        case 0:
            if (data) {
                // Nothing may keep pointing at an object the engine is about to delete.
                auto* object = static_cast<Core::I3DObject*>(data);
                RemoveAgentsBy3DObject(object);
                RemovePriorityAreaOfObject(object);
                if (_parentObject == object) {
                    _parentObject = nullptr;
                }
            }
            return 0;
        case 1:
            if (data) {
                Update(*static_cast<float*>(data));
            }
            return 0;
        default:
            return 3;
    }
}

void AIMainBase::SetNavMesh(Core::NavMesh* navMesh) {
    if (!navMesh) {
        CoreFramework::ReportPrecondition("AIMainBase::SetNavMesh", "navMesh");
    }
    _navMesh = navMesh;
    OnNavMeshSet();
}

int AIMainBase::AddPriorityArea(Core::I3DObject* object, float radius, int priority) {
    if (!object) {
        return 3;
    }
    auto area = std::make_unique<PriorityArea>();
    area->object = object;
    // A NaN radius fails both comparisons and is kept as it is; +infinity becomes FLT_MAX and any
    // negative radius becomes 0.
    area->radius = radius > FLT_MAX ? FLT_MAX : (radius < 0.0f ? 0.0f : radius);
    area->priority = std::clamp(priority, 0, 100);
    _priorityAreas.push_back(std::move(area));
    return 0;
}

int AIMainBase::RemovePriorityAreaOfObject(Core::I3DObject* object) {
    const auto removed =
        std::erase_if(_priorityAreas, [object](const auto& area) { return area->object == object; });
    // erase_if returns how many areas it removed: two areas of the object both go and the result
    // is 0.
    return removed > 0 ? 0 : 3;
}

PriorityArea* AIMainBase::AtPriorityArea(unsigned index) const {
    if (index >= GetPriorityAreasCount()) {
        CoreFramework::ReportPrecondition("AIMainBase::AtPriorityArea", "index < GetPriorityAreasCount()");
        return nullptr;
    }
    return _priorityAreas[index].get();
}

void AIMainBase::ReportAgentCheck(const char* agentClass, const char* operation, const char* check,
                                  bool raiseAssertion) {
    char qualified[256];
    // snprintf cuts the label at 255 characters plus the terminator, so a long class name shortens
    // the label instead of overrunning the buffer.
    std::snprintf(qualified, sizeof(qualified), "AIMain<class %s>::%s", agentClass, operation);
    CoreFramework::ReportPrecondition(qualified, check, raiseAssertion);
}
