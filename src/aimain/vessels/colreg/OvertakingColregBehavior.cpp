#include "aimain/vessels/colreg/OvertakingColregBehavior.h"

void OvertakingColregBehavior::ComputePieces() {
    AddGiveWayPieces(1.0f, 0.9f);
}
