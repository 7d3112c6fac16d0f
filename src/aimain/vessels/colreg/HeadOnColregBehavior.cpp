/*
 * Head-on give way: channel pieces when that call reports success, otherwise general pieces.
 */
#include "aimain/vessels/colreg/HeadOnColregBehavior.h"

void HeadOnColregBehavior::ComputePieces() {
    if (AddChannelGiveWayPieces()) {
        return;
    }
    // The general pieces take 0.5 and 0.4 here.
    AddGiveWayPieces(0.5f, 0.4f);
}
