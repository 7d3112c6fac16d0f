#include "aimain/crowd/Obstacle.h"

#include "aimain/crowd/MotionFieldGrid.h"

Obstacle::~Obstacle() {
    if (_grid != nullptr) {
        _grid->Unregister(this);
    }
}
