/*
 * Base agent behaviour: the constructor checks for a scene object, and Update does nothing.
 */
#include "aimain/AIAgentBase.h"

#include "coreframework/Precondition.h"

AIAgentBase::AIAgentBase(Core::I3DObject* object) : _object(object) {
    if (!_object) {
        CoreFramework::ReportPrecondition("AIAgentBase::AIAgentBase", "_object");
    }
}

bool AIAgentBase::Update(float /*dt*/) {
    return false;
}
