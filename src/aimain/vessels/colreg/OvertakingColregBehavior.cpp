/*
 * Overtaking give way: channel pieces when that call reports success, otherwise general pieces.
 */
#include "aimain/vessels/colreg/OvertakingColregBehavior.h"

void OvertakingColregBehavior::ComputePieces() {
    if (AddChannelGiveWayPieces()) {
        return;
    }
    // The general pieces take 1.0 and 0.9 here.
    AddGiveWayPieces(1.0f, 0.9f);
}
