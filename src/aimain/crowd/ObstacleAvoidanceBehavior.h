#pragma once
// Velocity-obstacle avoidance of a velocity agent: the nearest obstacles' cones and a permitted velocity.

#include <cfloat>
#include <cstdint>
#include <utility>
#include <vector>

#include "OrloMathLib/OrloMathLib.h"
#include "aimain/crowd/NPCBehavior.h"
#include "aimain/crowd/VelocityObstacle.h"

class Obstacle;
class VelocityAgent;

/// Builds the velocity obstacles of the agent's nearest obstacles from the motion-field grid and, when
/// the preferred velocity lies in one, picks the nearest velocity on the permitted boundary.
class ObstacleAvoidanceBehavior : public NPCBehavior {
public:
    /// Velocity obstacles considered at full detail.
    static constexpr int kMaxVelocityObstacles = 4;

    ObstacleAvoidanceBehavior(VelocityAgent* agent, int priority = 100, float gatherInterval = -1.0f);

    /// Clears the agent's avoidance flags and this frame's records.
    bool PreUpdate(float dt) override;
    /// The step of the agent's detail level; a change sets the agent's avoidance flag.
    void Update(float dt) override;
    bool FullDetailStep() override;
    bool SecondDetailStep() override { return ReducedDetailStep(); }
    bool ReducedDetailStep() override;

    /// The velocity on the permitted boundary of all velocity obstacles nearest to `preferred`.
    OrloMathLib::Vec3 MainChoice(const OrloMathLib::Vec3& preferred);
    /// The point on the sides of one velocity obstacle nearest to `preferred`.
    static OrloMathLib::Vec3 FallbackChoice(const VelocityObstacle& obstacle,
                                            const OrloMathLib::Vec3& preferred);
    /// The known obstacles by distance: gathered again when the interval has passed, else re-sorted.
    void GetObstacles();
    /// Every obstacle of the grid within `range`, keyed by distance (equal distances all kept).
    void GatherObstacles();

    float GetRange() const { return _range; }
    /// The known obstacles, nearest first (the whole list in order).
    const std::vector<std::pair<float, Obstacle*>>& GetKnownObstacles() {
        SortRest();
        return _obstacles;
    }
    /// The cones of the latest step (of any agent: the list is scratch every behaviour reuses in turn).
    static const std::vector<VelocityObstacle>& GetVelocityObstacles();

private:
    /// Whether the crowd times this agent's stages now.
    bool IsTiming() const;
    /// Sorts `_obstacles` by their current distance to the agent (ties by id).
    void SortByDistance();
    /// Puts the nearest of `_obstacles` (by the distances they hold, ties by id) in order at the front:
    /// the steps rarely read past the first few.
    void SortKnown();
    /// Orders the rest of `_obstacles` when a step reads beyond the ordered front.
    void SortRest();

    // First, in the padding after the base's members.
    float _range;
    VelocityAgent* _agent;  // the owner
    std::vector<std::pair<float, Obstacle*>> _obstacles;
    float _gatherInterval;
    float _sinceGather = FLT_MAX;
    /// How many of `_obstacles` from the front are in order; the rest is ordered when a step reaches it.
    std::uint32_t _sortedCount = 0;
    // Small values together at the end: each among the wider members would pad the behaviour.
    std::int8_t _maxVelocityObstacles = kMaxVelocityObstacles;
    std::int8_t _enabled = 1;
    bool _active = true;
};
