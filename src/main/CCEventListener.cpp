/*
 * Forwards each AI event to the channel; does nothing while the channel pointer is null.
 */
#include "main/CCEventListener.h"

#include "main/Aco_AIMainCC.h"

void CCEventListener::OnEvent(CustomEnums::AIEventType type) {
    if (channel != nullptr) {
        channel->OnEvent(type);
    }
}
