#pragma once
// AI main template: the agent registry of one agent class T.

#include <algorithm>
#include <vector>

#include "aimain/AIAgent.h"
#include "aimain/AIMainBase.h"

/// Main owning agents of class T (T derives from AIAgent<T>, is built from a scene object and
/// names itself with a static ClassName() used in check lines).
template <class T>
class AIMain : public AIMainBase {
public:
    AIMain() = default;
    /// Removes (and destroys) every agent first.
    ~AIMain() override { RemoveAllAgents(); }

    unsigned GetAgentsCount() const override { return static_cast<unsigned>(_agents.size()); }

    AIAgentBase* AtAgent(unsigned index) const override {
        if (index >= _agents.size()) {
            Check("AtAgent", "index<GetAgentsCount()");
            return nullptr;
        }
        return _agents[index];
    }

    AIAgentBase* GetAgentBy3DObject(Core::I3DObject* object) const override {
        const auto it = std::find_if(_agents.begin(), _agents.end(),
                                     [object](T* agent) { return agent->Get3DObject() == object; });
        return it == _agents.end() ? nullptr : *it;
    }

    void RemoveAgentsBy3DObject(Core::I3DObject* object) override {
        // A copy, since removals shrink the list; an agent a removal hook took away meanwhile is
        // no longer listed and is skipped.
        const std::vector<T*> agents = _agents;
        for (T* agent : agents) {
            if (std::find(_agents.begin(), _agents.end(), agent) != _agents.end() &&
                agent->Get3DObject() == object) {
                RemoveAgent(agent);
            }
        }
    }

    AIAgentBase* AddAgent(Core::I3DObject* object, const int* typeData) override {
        T* added = nullptr;
        if (!object) {
            Check("AddAgent", "object");
        } else if (!_navMesh) {
            Check("AddAgent", "!NavMesh");
        } else if (AIAgentBase* agent = CreateAgent(object, typeData); !agent) {
            Check("AddAgent", "agent");
        } else if (T* casted = dynamic_cast<T*>(agent)) {
            static_cast<AIAgent<T>*>(casted)->_aiMain = this;
            casted->SetRADMain(this);
            casted->Init();
            _agents.push_back(casted);
            added = casted;
        } else {
            Check("AddAgent", "!castedAgent");
            DestroyAgent(agent);  // never listed, so nobody else would free it
        }
        if (!added) {
            Check("AddAgent", "agent");
        }
        return added;
    }

    int RemoveAgent(AIAgentBase* agent) override {
        T* casted = dynamic_cast<T*>(agent);
        if (!casted || !static_cast<AIAgent<T>*>(casted)->_aiMain) {
            Check("RemoveAgent", "castedAgent && castedAgent->_aiMain");
            return 3;
        }
        if (static_cast<AIAgent<T>*>(casted)->_aiMain != this) {
            Check("RemoveAgent", "NotMatchingAIMain!", false);
            return 3;
        }
        OnRemoveAgent(casted);
        std::erase(_agents, casted);
        DestroyAgent(casted);
        return 0;
    }

    int RemoveAllAgents() override {
        while (!_agents.empty()) {
            if (RemoveAgent(_agents.front()) != 0) {
                Check("RemoveAllAgents", "RemoveAgent(0)", false);
                return 1;
            }
        }
        return 0;
    }

    /// A new T for the object; the type datum is not used here.
    AIAgentBase* CreateAgent(Core::I3DObject* object, const int* /*typeData*/) override {
        return new T(object);
    }

    void DestroyAgent(AIAgentBase* agent) override { delete agent; }

protected:
    void Check(const char* operation, const char* check, bool raiseAssertion = true) const {
        ReportAgentCheck(T::ClassName(), operation, check, raiseAssertion);
    }

    std::vector<T*> _agents;  // owned, insertion order
};
