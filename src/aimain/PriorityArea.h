#pragma once
// A priority area: an object around which agents of a main take extra care.

#include "Core/I3DObject.h"

/// Area around a centre object, owned by its AI main; radius and priority are kept clamped.
struct PriorityArea {
    Core::I3DObject* object = nullptr;  // the area's centre, never null
    float radius = 0.0f;                // 0 .. largest finite float
    int priority = 0;                   // 0 .. 100
};
