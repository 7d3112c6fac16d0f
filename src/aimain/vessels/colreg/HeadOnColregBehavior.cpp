#include "aimain/vessels/colreg/HeadOnColregBehavior.h"

void HeadOnColregBehavior::ComputePieces() {
    if (_participant == nullptr) {
        return;
    }
    float low = 0.0f;
    float high = 0.0f;
    OtherHullSector(low, high);
    AddGiveWayPieces(low - 0.25f, high + 0.25f, 0.5f, 0.4f);
}
