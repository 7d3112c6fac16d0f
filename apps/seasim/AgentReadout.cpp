#include "AgentReadout.h"

#include "AnimalReadout.h"
#include "aimain/AIAgentBase.h"
#include "aimain/AIMainBase.h"
#include "aimain/PathFollower.h"
#include "aimain/vessels/AIAgentVessel.h"
#include "aimain/vessels/AgentConfiguration.h"
#include "aimain/vessels/CommandHandler.h"
#include "aimain/vessels/VesselControl.h"
#include "aimain/vessels/VesselPathFollower.h"
#include "aimain/vessels/VesselType.h"

namespace Seasim {

bool AgentReadout::ReadAgent(Core::I3DObject* object, AgentView& view) const {
    view = AgentView{};
    for (AIMainBase* main : _mains) {
        AIAgentBase* agent = main->GetAgentBy3DObject(object);
        if (!agent) {
            continue;
        }
        view.present = true;
        view.main = main->GetName();
        if (AnimalReadout::Read(agent, view)) {
            return true;
        }
        if (const auto* vessel = dynamic_cast<const AIAgentVessel*>(agent)) {
            if (vessel->configuration) {
                view.configuration =
                    std::to_string(vessel->configuration->GetId()) + " " + vessel->configuration->GetName();
            }
            if (vessel->typeRecord) {
                view.vesselClass = vessel->typeRecord->GetVesselClassText();
            }
            if (const auto* follower = dynamic_cast<const VesselPathFollower*>(vessel->GetPathFollower())) {
                view.state = PathFollower::GetStateName(follower->GetState());
                view.goal = static_cast<int>(follower->GetGoalIndex());
                view.goals = static_cast<int>(follower->GetGlobalGoals().size());
                view.atGoal = follower->GetState() == PathFollower::kError;
            }
            if (vessel->commandHandler) {
                view.command = vessel->commandHandler->GetCommandName();
            }
            if (vessel->control) {
                view.hasControl = true;
                view.speed = vessel->control->speed;
                view.targetSpeed = vessel->control->targetSpeed;
            }
        }
        return true;
    }
    return false;
}

}  // namespace Seasim
