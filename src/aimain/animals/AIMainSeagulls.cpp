/*
 * Drives the seagulls each frame, and on trigger type 0 it takes a vanished object away from every
 * gull perched on it before the base handler runs.
 */
#include "aimain/animals/AIMainSeagulls.h"

int AIMainSeagulls::OnTrigger(int type, void* data) {
    if (type == 0 && data != nullptr) {
        const auto* object = static_cast<const Core::I3DObject*>(data);
        for (AIAgentSeagull* gull : _agents) {
            if (gull->GetPerch() == object) {
                gull->LosePerch();
            }
        }
    }
    return AIMain<AIAgentSeagull>::OnTrigger(type, data);
}

bool AIMainSeagulls::Update(float dt) {
    // Without a navigation mesh no gull updates, yet the frame still reports true.
    if (_navMesh == nullptr) {
        return true;
    }
    for (std::size_t i = 0; i < _agents.size(); ++i) {
        _agents[i]->Update(dt);
    }
    return true;
}
