#include "aimain/vessels/colreg/HeadOnColregBehavior.h"

void HeadOnColregBehavior::ComputePieces() {
    AddGiveWayPieces(0.5f, 0.4f);
}
