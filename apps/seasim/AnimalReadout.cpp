/*
 * Fills the state name, animation code and horizontal speed for a whale or seagull, trying whale
 * first. Any other agent returns false and leaves the view as it was.
 */
#include "AnimalReadout.h"

#include "AgentReadout.h"
#include "aimain/animals/AIAgentSeagull.h"
#include "aimain/animals/AIAgentWhale.h"

namespace Seasim {

bool AnimalReadout::Read(const AIAgentBase* agent, AgentView& view) {
    if (const auto* whale = dynamic_cast<const AIAgentWhale*>(agent)) {
        view.state = whale->GetStateName();
        view.animation = whale->animation;
        view.animalSpeed = whale->GetVelocity().HorizontalLength();
        return true;
    }
    if (const auto* gull = dynamic_cast<const AIAgentSeagull*>(agent)) {
        view.state = gull->GetStateName();
        view.animation = gull->animation;
        view.animalSpeed = gull->velocity.HorizontalLength();
        return true;
    }
    return false;
}

}  // namespace Seasim
