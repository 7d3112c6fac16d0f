#include "aimain/animals/AIMainWhales.h"

int AIMainWhales::OnTrigger(int type, void* data) {
    if (type == 0 && data != nullptr) {
        const auto* object = static_cast<const Core::I3DObject*>(data);
        for (AIAgentWhale* whale : _agents) {
            whale->ForgetObject(object);
        }
    }
    return AIMain<AIAgentWhale>::OnTrigger(type, data);
}

bool AIMainWhales::Update(float dt) {
    if (_navMesh == nullptr) {
        return true;
    }
    // By index: nothing a whale does removes agents, but the loops stay valid if it did.
    for (std::size_t i = 0; i < _agents.size(); ++i) {
        _agents[i]->Prepare(dt);
    }
    for (std::size_t i = 0; i < _agents.size(); ++i) {
        _agents[i]->Update(dt);
    }
    return true;
}
