/*
 * Sets both the priority and the base priority from the given value and owns the test points.
 * ClearTestPoints deletes each point, and so does the destructor.
 */
#include "aimain/vessels/helm/TestPointBehavior.h"

TestPointBehavior::TestPointBehavior(HelmVessel* vessel, float priority, float initialDistance)
    : Behavior(vessel), _initialDistance(initialDistance) {
    _priority = priority;
    _basePriority = priority;
}

TestPointBehavior::~TestPointBehavior() {
    ClearTestPoints();
}

void TestPointBehavior::ClearTestPoints() {
    for (TestPoint* testPoint : _testPoints) {
        delete testPoint;
    }
    _testPoints.clear();
}
