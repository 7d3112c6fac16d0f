#pragma once
// Agent template binding an agent class to the main that runs it.

#include "aimain/AIAgentBase.h"

/// Agent of class T, run by an AIMain<T>; knows its main once added.
template <class T>
class AIAgent : public AIAgentBase {
public:
    using AIAgentBase::AIAgentBase;

    /// The main the agent belongs to; null until the main adds it.
    AIMain<T>* GetAIMain() const { return _aiMain; }

protected:
    friend class AIMain<T>;
    AIMain<T>* _aiMain = nullptr;  // not owned
};
