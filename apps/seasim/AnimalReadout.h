#pragma once
// Reads what the runner reports about a whale or a seagull.

class AIAgentBase;

namespace Seasim {

struct AgentView;

/// Fills the state name and animation code of an animal agent.
class AnimalReadout {
public:
    /// False (the view untouched) when the agent is no whale or seagull.
    static bool Read(const AIAgentBase* agent, AgentView& view);
};

}  // namespace Seasim
