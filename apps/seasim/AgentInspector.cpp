/*
 * Reports whether any stored AI main has an agent on a scene object: the view is reset, then the
 * first main owning one fills in present and its name.
 */
#include "AgentInspector.h"

#include "aimain/AIAgentBase.h"
#include "aimain/AIMainBase.h"

namespace Seasim {

bool AgentInspector::Inspect(Core::I3DObject* object, AgentView& view) const {
    view = AgentView{};
    for (AIMainBase* main : _mains) {
        AIAgentBase* agent = main->GetAgentBy3DObject(object);
        if (!agent) {
            continue;
        }
        view.present = true;
        view.main = main->GetName();
        return true;
    }
    return false;
}

}  // namespace Seasim
