/*
 * Fills an AgentView for the agent on a scene object by asking each AI main in turn; the first
 * main that owns the agent supplies its name and navigation mesh. Vessel agents add configuration,
 * vessel class, command, speeds and path-follower progress, each only when the vessel has that
 * part.
 */
#include "AgentReadout.h"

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
    // Reset first, so nothing from an earlier read remains when the object has no agent or lacks a
    // part.
    view = AgentView{};
    for (AIMainBase* main : _mains) {
        AIAgentBase* agent = main->GetAgentBy3DObject(object);
        if (!agent) {
            continue;
        }
        view.present = true;
        view.main = main->GetName();
        view.mesh = main->GetNavMesh();
        if (const auto* vessel = dynamic_cast<const AIAgentVessel*>(agent)) {
            if (vessel->GetConfiguration()) {
                // Written as "ID NAME", e.g. id 3 with the name Tug gives "3 Tug".
                view.configuration = std::to_string(vessel->GetConfiguration()->GetId()) + " " +
                                     vessel->GetConfiguration()->GetName();
            }
            if (vessel->GetTypeRecord()) {
                view.vesselClass = vessel->GetTypeRecord()->GetVesselClassText();
            }
            if (const auto* follower = dynamic_cast<const VesselPathFollower*>(vessel->GetPathFollower())) {
                view.state = PathFollower::GetStateName(follower->GetState());
                view.goal = static_cast<int>(follower->GetGoalIndex());
                view.goals = static_cast<int>(follower->GetGlobalGoals().size());
                view.atGoal = follower->GetState() == PathFollower::kError;
                const int state = follower->GetState();
                // "Reached" heads for the next region's entry, the goal itself after the last region.
                view.following = state == PathFollower::kPathFind ||
                                 state == PathFollower::kMoveThroughRegion ||
                                 state == PathFollower::kMoveToGoal || state == PathFollower::kReached;
                // The way is copied only while following and past the search. In kMoveToGoal it is
                // filled; in kPathFind following is true but the way stays empty; in any state
                // outside the four, both stay unset.
                if (state != PathFollower::kPathFind && view.following) {
                    view.plannedWay = follower->GetPlannedWay();
                }
            }
            if (vessel->GetCommandHandler()) {
                view.command = vessel->GetCommandHandler()->GetCommandName();
            }
            if (vessel->GetControl()) {
                view.hasControl = true;
                view.speed = vessel->GetControl()->speed;
                view.targetSpeed = vessel->GetControl()->targetSpeed;
            }
        }
        return true;
    }
    return false;
}

}  // namespace Seasim
