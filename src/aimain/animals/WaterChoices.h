#pragma once
// The tests the seagull's three water states share.

#include "aimain/animals/State.h"

class AIAgentSeagull;

namespace SeagullStates {

/// Draws and the perch test of IdleInWater, IdleLookAroundInWater and Swim.
class WaterChoices {
public:
    /// With p20 after 10 s to each of the two other water states, then with p10 after 3 s up into
    /// the air; every test runs, a later change overriding an earlier one.
    static void Draw(AIAgentSeagull& gull, float stateTime, State<AIAgentSeagull>* first,
                     State<AIAgentSeagull>* second);
    /// Up into the air when the perch is too far or too near (IdleInWater's perch test).
    static void TakeOffForPerch(AIAgentSeagull& gull);
};

}  // namespace SeagullStates
