#pragma once
// A whale: swims under water along a path, surfaces to breathe and to show off, flees from ships.

#include <memory>
#include <string>
#include <vector>

#include "OrloMathLib/OrloMathLib.h"
#include "aimain/animals/AnimalAgent.h"

class AIMainWhales;
class WhalePathFollower;

namespace Core {
class NavPolygon;
class StaticMeshEntity;
}  // namespace Core

/// One whale. Each update: path follower, movement, obstacle check, then the current state's
/// Execute; its main runs the preparation step (Prepare) of every whale first. Heights are the
/// whale's y; depths are relative to seaLevel.
class AIAgentWhale : public AnimalAgent<AIAgentWhale> {
public:
    /// Where a whale travels between surfacings, below seaLevel (shallower over shallow water).
    static constexpr float kCruiseDepth = -10.0f;
    /// Deepest dive below seaLevel.
    static constexpr float kMaxDiveDepth = -25.0f;
    /// Water shallower than this is never entered; paths are searched with it as the draught.
    static constexpr float kMinWaterDepth = 10.0f;
    /// Room kept between the whale and the sea bed.
    static constexpr float kBedClearance = 3.0f;
    /// Vertical speed with which rise and dive requests are met (m/s).
    static constexpr float kVerticalSpeed = 0.4f;
    /// Half size of the box the obstacle query covers, and how often the query is refreshed (the
    /// zone tests run on the entities it found every update).
    static constexpr float kObstacleQueryHalfSize = 1000.0f;
    static constexpr float kObstacleRefreshSeconds = 1.0f;
    /// A swimming whale breaches about once in this many seconds.
    static constexpr float kBreachIntervalSeconds = 240.0f;

    explicit AIAgentWhale(Core::I3DObject* object);
    ~AIAgentWhale() override;

    static const char* ClassName() { return "AIAgentWhale"; }
    static const char* StateCheckText() { return "_currentWhaleState && pNewState"; }
    const char* GetAnimationKind() const override { return "Whale"; }

    /// Takes the position from the object and creates the path follower on the main's mesh.
    void Init() override;
    /// Path follower, movement, obstacle check, current state; then the object takes the pose.
    bool Update(float dt) override;
    /// The main's preparation step: frame time, sea level, and the dives and breaches that no
    /// state starts by itself.
    void Prepare(float dt);

    /// True at cruising speed; otherwise one call in five restores it. False then.
    bool SpeedUp();
    /// True when stopped; otherwise one call in five takes 0.1 off the speed. False then.
    bool SlowDown();

    /// Horizontal distance to the nearest ship the last obstacle check saw (very large without one).
    float GetNearestVesselDistance() const { return _nearestVesselDistance; }
    /// Height the whale travels at: kCruiseDepth below seaLevel, above the sea bed.
    float GetCruiseHeight() const;
    /// Lowest height a dive aims for.
    float GetFloorHeight() const;
    /// Unit horizontal direction the whale swims in.
    const OrloMathLib::Vec3& GetHeading() const { return _heading; }
    const OrloMathLib::Vec3& GetVelocity() const { return _velocity; }
    WhalePathFollower* GetWhalePathFollower() const;
    /// Drops every pointer to an object that goes away.
    void ForgetObject(const Core::I3DObject* object);

    /// Reads the stored "AIAgent" block: IgnoreThreats, CruiseSpeed, PathFollower.
    int Import(int serializerFlag, std::string& input) override;

    float targetDepth = -6.2f;
    float seaLevel = 0.0f;
    bool rise = false;
    bool dive = false;
    float swimTimer = 0.0f;
    float surfaceTime = 0.0f;
    float animationLength = 0.0f;
    bool fleeing = false;
    bool ignoreThreats = false;
    float bodyRadius = 10.0f;
    float speed = 1.25f;
    float cruiseSpeed = 1.25f;
    /// Speed of a fleeing whale; the detection zone reaches furthest at it.
    float maxSpeed = 2.5f;

private:
    struct Obstacle {
        Core::StaticMeshEntity* entity = nullptr;
        bool isShip = false;
        /// Half the larger horizontal side of its own box.
        float radius = 0.0f;
    };

    void Move(float dt);
    void CheckObstacles(float dt);
    void RefreshObstacles();
    /// Moves the next position back when it leaves deep water; true when it may be taken.
    bool KeepToDeepWater(const OrloMathLib::Vec3& next);
    bool IsDeepEnough(const Core::NavPolygon* polygon) const;
    OrloMathLib::Vec3 GetPathTarget() const;
    OrloMathLib::Vec3 Wander();
    void WritePose();
    void RegisterSerializedState();

    OrloMathLib::Vec3 _velocity;
    OrloMathLib::Vec3 _avoidance;
    /// Unit horizontal direction away from the nearest threatening ship, when there is one.
    OrloMathLib::Vec3 _awayFromThreat;
    bool _hasThreat = false;
    OrloMathLib::Vec2 _wanderTarget{5.0f, 0.0f};
    std::vector<Obstacle> _obstacles;
    float _obstacleRefreshIn = 0.0f;
    float _nearestVesselDistance = 3.4e38f;
    /// Polygon under the whale and the depth of the water there (negative: no limit).
    const Core::NavPolygon* _polygon = nullptr;
    float _waterDepth = -1.0f;
    std::uint64_t _polygonSerial = 0;
};
