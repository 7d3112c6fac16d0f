#include "aimain/vessels/colreg/OvertakingColregBehavior.h"

void OvertakingColregBehavior::ComputePieces() {
    if (_participant == nullptr) {
        return;
    }
    float low = 0.0f;
    float high = 0.0f;
    OtherHullSector(low, high);
    AddGiveWayPieces(low - 0.25f, high + 0.25f, 1.0f, 0.9f);
}
