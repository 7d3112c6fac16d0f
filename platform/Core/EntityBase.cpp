/*
 * Default frame: runs the components and always reports true.
 */
#include "Core/EntityBase.h"

namespace Core {

bool EntityBase::Update(float dt) {
    UpdateComponents(dt);
    return true;
}

}  // namespace Core
