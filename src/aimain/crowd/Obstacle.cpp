/*
 * Takes the obstacle out of its motion-field grid cell when destroyed.
 */
#include "aimain/crowd/Obstacle.h"

#include "aimain/crowd/MotionFieldGrid.h"

Obstacle::~Obstacle() {
    MotionFieldGrid::Leave(this);
}
