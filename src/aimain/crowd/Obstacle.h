#pragma once
// Anything the velocity-obstacle avoidance of velocity agents steers around.

#include "OrloMathLib/OrloMathLib.h"

class MotionFieldGrid;
struct MotionFieldCell;
struct VelocityObstacle;
class VelocityAgent;

/// A moving or standing obstacle registered in the crowd's motion-field grid; it builds the velocity
/// obstacle it presents to an agent. Leaves its grid cell when destroyed.
class Obstacle {
public:
    explicit Obstacle(int id = -1) : _id(id) {}
    Obstacle(const Obstacle&) = delete;
    Obstacle& operator=(const Obstacle&) = delete;
    virtual ~Obstacle();

    /// Writes the obstacle's weight when it has one; true in both cases.
    virtual bool GetWeight(float* out) const = 0;
    /// The velocity obstacle this obstacle presents to the agent; false when it presents none.
    virtual bool CreateVelocityObstacle(const VelocityAgent& agent, VelocityObstacle& out) const = 0;
    virtual const OrloMathLib::Vec3* GetPosition() const = 0;
    virtual OrloMathLib::Vec3 GetVelocity() const { return {}; }

    int GetId() const { return _id; }
    void SetId(int id) { _id = id; }
    /// The grid cell the obstacle is registered in; null when none.
    MotionFieldCell* GetCell() const { return _cell; }

private:
    friend class MotionFieldGrid;
    MotionFieldCell* _cell = nullptr;  // not owned; set while registered (the cell knows its grid)
    // Last, so that a derived class's first small member fills the padding after it.
    int _id;
};
