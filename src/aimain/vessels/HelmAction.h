#pragma once
// The helm's decision for one full update: yaw change from the current heading, speed and score.

#include <limits>

/// One helm action; the default (0, 0, lowest float) means "no decision: hold course and stop".
struct HelmAction {
    float yawChange = 0.0f;
    float speed = 0.0f;
    float score = std::numeric_limits<float>::lowest();
};
