#pragma once
// A pedestrian of the crowd: walks its path on the crowd mesh, slows on slopes, avoids walls and people.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "aimain/AIAgent.h"
#include "aimain/EventThrower.h"
#include "aimain/crowd/CrowdAvoidance.h"
#include "aimain/crowd/NPCPathFollower.h"
#include "aimain/crowd/WallSensor.h"
#include "coreframework/serializer/Serializer.h"

namespace Core {
class NavMesh;
class NavPolygon;
class NavRegion;
}  // namespace Core
class AIMainCrowd;

/// Tuning values of an NPC; each one is taken only when valid (see NPC::SetParameters). The defaults
/// are all invalid, so a record changes only what it sets.
struct NPCParameters {
    float minRadius = -1.0f;
    float maxRadius = -1.0f;
    int intValue = -1;
    float minSpeed = -1.0f;
    float walkSpeed = -1.0f;
    float runSpeed = -1.0f;
    float slopeSpeed1 = -1.0f;
    float slopeSpeed2 = -1.0f;
    float slopeSpeed3 = -1.0f;
    int destinationChance = -1;
    int followerValue = -1;
    float neighbourFactor = -1.0f;
    float wallLookAhead = -1.0f;
    float waitMin = -1.0f;
    float waitMax = -1.0f;
    float followerRange = -1.0f;
};

/// A crowd agent attached to one scene object; run by AIMainCrowd through PreUpdate and Update.
class NPC : public AIAgent<NPC>, public EventThrower {
public:
    // Motion flags.
    static constexpr std::uint32_t kStanding = 0x1;
    static constexpr std::uint32_t kWalking = 0x2;
    static constexpr std::uint32_t kSwimming = 0x8;
    static constexpr std::uint32_t kWallLeft = 0x100;
    static constexpr std::uint32_t kWallRight = 0x200;
    static constexpr std::uint32_t kAvoided = 0x400;
    static constexpr std::uint32_t kAvoidedSoft = 0x800;
    static constexpr std::uint32_t kTurningOneWay = 0x10000;
    static constexpr std::uint32_t kTurningOtherWay = 0x20000;
    static constexpr std::uint32_t kRunning = 0x40000;
    // Update mask bits.
    static constexpr std::uint32_t kSenseWalls = 0x1;
    static constexpr std::uint32_t kAvoid = 0x2;
    static constexpr std::uint32_t kSmooth = 0x4;
    static constexpr std::uint32_t kFollowPath = 0x8;
    /// Moves off the mesh (or frames without progress) before the NPC is reset (or re-plans).
    static constexpr int kMaxOffMeshFrames = 25;
    static constexpr int kMaxStuckFrames = 25;
    /// How long an NPC stands to let someone in its way pass.
    static constexpr float kGiveWaySeconds = 1.0f;

    explicit NPC(Core::I3DObject* object);
    ~NPC() override;

    static const char* ClassName() { return "NPC"; }

    /// The per-frame move: path following, avoidance, wall sensing, the step. False before Init.
    bool Update(float dt) override;
    /// Back to the last good position, then a new path search.
    void Reset() override;
    /// Defaults, the path follower, the avoidance and the wall sensor.
    void Init() override;
    /// Throws "PathFollower_LastGoalReached" (a wait at a goal starts or ends).
    virtual void OnPathFollowerEvent();
    /// Takes each valid value (invalid ones are ignored one by one).
    virtual void SetParameters(const NPCParameters& parameters);
    /// Animation code of the current motion (also kept as the last code).
    virtual int GetAnimationState();
    /// Puts the NPC on the nearest mesh point and stops its path.
    virtual void Teleport(const OrloMathLib::Vec3& position);
    /// Writes the position and the facing to the scene object.
    virtual void SetTransform(const OrloMathLib::Vec3& position, const OrloMathLib::Vec3& heading);
    /// Reads the object, adapts the radius, picks the detail level.
    virtual void PreUpdate(float dt);

    /// Stored text of the agent ("AIAgent" block with its "PathFollower").
    int Export(int serializerFlag, std::string& output, int depth) override;
    int Import(int serializerFlag, std::string& input) override;

    /// The crowd main is about to drop its region records and grid for a new mesh.
    virtual void OnCrowdMeshChanging();
    /// The crowd main has its new mesh: the NPC finds its polygon and region on it again.
    virtual void OnCrowdMeshChanged(Core::NavMesh* mesh);

    /// Asks the memory system for the NPC's record (with its path follower, avoidance and wall sensor)
    /// and its scene object without waiting for them.
    void PrefetchRecord() const;
    /// Asks for what the path follower points to (its path, node and polygon); reads the record, so it
    /// comes a few NPCs after PrefetchRecord.
    void PrefetchPathData() const;
    /// Asks for the polygon the current node leads into, which the reach test reads; reads the node, so
    /// it comes a few NPCs after PrefetchPathData.
    void PrefetchEnteredPolygon() const;

    /// True when the main runs Update this frame (some update-mask bit is set).
    bool IsActive() const { return (_updateMask & 0xFFFFu) != 0; }
    bool IsInitialized() const { return _initialized; }
    bool IsStanding() const { return (_motionFlags & kStanding) != 0; }
    bool IsWalking() const { return (_motionFlags & kWalking) != 0; }
    AIMainCrowd* GetCrowdMain() const;
    NPCPathFollower* GetNPCPathFollower() const;
    /// Null for a velocity agent (its behaviours steer it) and before Init.
    CrowdAvoidance* GetAvoidance() { return _steering ? &_steering->avoidance : nullptr; }
    const CrowdAvoidance* GetAvoidance() const { return _steering ? &_steering->avoidance : nullptr; }
    WallSensor* GetWallSensor() { return _steering ? &_steering->walls : nullptr; }
    const WallSensor* GetWallSensor() const { return _steering ? &_steering->walls : nullptr; }

    int GetNPCIndex() const { return _npcIndex; }
    float GetRadius() const { return _radius; }
    float GetRadiusSquared() const { return _radiusSquared; }
    float GetMinRadius() const { return _minRadius; }
    float GetMaxRadius() const { return _maxRadius; }
    float GetHeight() const { return _height; }
    std::uint32_t GetMotionFlags() const { return _motionFlags; }
    void SetMotionFlags(std::uint32_t flags) { _motionFlags = flags; }
    std::uint32_t GetUpdateMask() const { return _updateMask; }
    int GetDetailLevel() const { return _detailLevel; }
    int GetLastAnimationState() const { return _animationState; }
    float GetSpeed() const { return _speed; }
    float GetWalkSpeed() const { return _walkSpeed; }
    float GetMinSpeed() const { return _minSpeed; }
    float GetRunSpeed() const { return _runSpeed; }
    float GetSlopeSpeed(int which) const;
    const OrloMathLib::Vec3& GetPosition() const { return _position; }
    const OrloMathLib::Vec3& GetPreviousPosition() const { return _previousPosition; }
    const OrloMathLib::Vec3& GetSteeringTarget() const { return _steeringTarget; }
    const OrloMathLib::Vec3& GetDesiredDirection() const { return _desiredDirection; }
    const OrloMathLib::Vec3& GetHeading() const { return _heading; }
    const OrloMathLib::Vec3& GetPreviousHeading() const { return _previousHeading; }
    Core::NavRegion* GetCurrentRegion() const { return _currentRegion; }
    int GetOffMeshFrames() const { return _offMeshFrames; }
    int GetStuckFrames() const { return _stuckFrames; }
    int GetStoredInt() const { return _storedInt; }
    /// How often the NPC was put back onto the mesh by Reset.
    int GetResetCount() const { return _resetCount; }

    /// Smoothed direction toward the steering target (a Hermite curve from the previous heading).
    OrloMathLib::Vec3 SmoothedDirection(float dt) const;
    /// Speed for the ground under the NPC: a slope speed on steep polygons, else walking or running.
    float SlopeSpeed();

protected:
    /// The avoidance of other people and the wall sensor steer this kind (Init makes them).
    virtual bool UsesCrowdSteering() const { return true; }
    void SetStanding();
    void SetWalking();
    /// Radius adaptation: shrinks by radius × dt × rate when `shrink`, else grows, within the bounds.
    void AdaptRadius(float dt, float rate, bool shrink);
    /// The step of the move: path follower placement, clamp, bounds, wall slide, object, facing.
    void Move(float dt);
    /// Tells the crowd main when the region of the path follower's polygon changed.
    void ReportRegion();
    /// Writes the position to the scene object.
    void WritePosition();
    /// A step bounded to [minSpeed × dt, speed × dt] along its own direction (without the lower bound
    /// when `atLeastMinSpeed` is false).
    OrloMathLib::Vec3 BoundStep(const OrloMathLib::Vec3& step, float dt, bool atLeastMinSpeed = true) const;
    /// The largest radius that overlaps no neighbour's disc (at most the maximum radius).
    float RoomToGrow();
    /// The NPCs the step keeps clear of: this frame's neighbours when the avoidance runs, else none.
    const std::vector<NPC*>& ContactNeighbours() const;
    /// The step (from the previous position) without its approach to anyone it would overlap: up to
    /// touching distance, then sliding along the other's disc.
    /// Held up by someone walking the other way, the later of the two gives way (stands for a moment),
    /// the other steps aside to the right. `dt` counts the giving way down.
    OrloMathLib::Vec3 KeepClearOfNeighbours(const OrloMathLib::Vec3& step, float dt);
    /// The horizontal step without its approach beyond touching distance to any of the neighbours;
    /// `blocker` (when given) receives the one that took most of it.
    OrloMathLib::Vec3 TakeOutApproaches(const OrloMathLib::Vec3& step, const std::vector<NPC*>& neighbours,
                                        const NPC** blocker) const;
    /// Detail level and update mask from the main's priority areas.
    void UpdateDetailLevel();
    /// Yaw facing along the horizontal part of a direction; the object keeps its yaw for a vertical one.
    void FaceAlong(const OrloMathLib::Vec3& position, const OrloMathLib::Vec3& direction);
    /// Slope class of the ground under the NPC: 0 level, 1 gentle, 2 steep, 3 very steep.
    int GroundSlopeClass() const;
    /// The standing and walking codes every NPC kind shares (walking: by speed; standing: turning).
    int BaseAnimationState() const;

    // What other people's threat and contact tests read, together: a neighbour costs one or two
    // cache lines instead of three.
    Core::NavRegion* _currentRegion = nullptr;
    float _radius = 0.25f;
    std::uint32_t _motionFlags = kStanding;
    OrloMathLib::Vec3 _position;
    OrloMathLib::Vec3 _desiredDirection;
    int _npcIndex = 0;
    float _radiusSquared = 0.0625f;
    float _minRadius = 0.15f;
    float _maxRadius = 0.4f;
    float _height = 1.75f;
    std::uint32_t _updateMask = 0xFFFF;
    float _speed = 1.25f;
    float _walkSpeed = 1.25f;
    float _minSpeed = 0.5f;
    float _runSpeed = 2.5f;
    float _slopeSpeed1 = 0.7f;
    float _slopeSpeed2 = 0.7f;
    float _slopeSpeed3 = 0.5f;
    OrloMathLib::Vec3 _previousPosition;
    OrloMathLib::Vec3 _steeringTarget;
    OrloMathLib::Vec3 _heading;
    OrloMathLib::Vec3 _previousHeading;
    int _storedInt = 0;
    int _resetCount = 0;
    // Counts up to 25 and small codes, packed together at the end: wider, each would pad the record.
    std::int16_t _offMeshFrames = 0;
    std::int16_t _stuckFrames = 0;
    std::int8_t _animationState = 1;
    std::int8_t _detailLevel = 1;
    /// Slope class the last SlopeSpeed chose (3: very steep ground, no wall sensing).
    std::int8_t _slopeClass = 0;
    bool _initialized = false;
    /// The path follower's block has joined the stored-state serializer.
    bool _followerStored = false;
    /// The steering of a walking person, one block made by Init for the kinds that use it: a velocity
    /// agent carries none.
    struct Steering {
        Steering(AIMainCrowd* crowd, NPC* npc) : avoidance(crowd, npc), walls(npc) {}
        CrowdAvoidance avoidance;
        WallSensor walls;
        /// Spares most of a walking person's polygon tests.
        NPCPathFollower::InsideMargin inside;
        /// Seconds the NPC still stands to let someone pass.
        float givingWayFor = 0.0f;
    };
    std::unique_ptr<Steering> _steering;
    /// Inside the NPC's own block; `_pathFollower` points to it once Init has run.
    NPCPathFollower _follower;

private:
    /// The stored-state serializer, made at the first export or import: most NPCs never store state.
    CoreFramework::Serializer& StateSerializer();

    std::unique_ptr<CoreFramework::Serializer> _stateSerializer;
};
