/*
 * Moves a crowd pedestrian one frame at a time. PreUpdate reads the scene object, adapts the
 * radius within its bounds and narrows the update mask from the crowd's priority areas. Update
 * asks the path follower for a steering target, lets avoidance and the wall sensor bend the
 * direction, then calls Move. Move takes a bounded step, keeps it clear of neighbours' discs,
 * places and clamps it on the mesh, slides away from near walls and writes the object. Stuck
 * frames make the follower give up its path, and off-mesh frames lead to Reset; Init must run
 * first, because it links the base's _pathFollower to the embedded follower and makes the steering
 * block.
 */
#include "aimain/crowd/NPC.h"

#include <algorithm>
#include <cmath>

#include "Core/NavEdge.h"
#include "Core/NavMesh.h"
#include "Core/NavPolygon.h"
#include "Core/NavRegion.h"
#include "aimain/crowd/AIMainCrowd.h"
#include "aimain/crowd/CrowdAvoidance.h"
#include "aimain/crowd/NPCPathFollower.h"
#include "aimain/crowd/WallSensor.h"

using OrloMathLib::Vec3;

namespace {

/// True when a and b differ by at least 1e-6 in some component.
bool Differs(const Vec3& a, const Vec3& b) {
    // The tolerance is per component rather than a distance: (0,0,0) and (5e-7,5e-7,5e-7) count as
    // equal.
    return std::fabs(a.x - b.x) >= 1e-6f || std::fabs(a.y - b.y) >= 1e-6f || std::fabs(a.z - b.z) >= 1e-6f;
}

}  // namespace

// The embedded follower starts without a mesh; Init gives it the crowd's mesh and points the
// base's _pathFollower at it.
NPC::NPC(Core::I3DObject* object) : AIAgent<NPC>(object), _follower(this, nullptr, -1.0f) {}

NPC::~NPC() {
    // Clears the base's pointer to the member follower, which is destroyed along with this object.
    _pathFollower = nullptr;
}

AIMainCrowd* NPC::GetCrowdMain() const {
    // Unchecked static_cast: valid only while the agent's main really is an AIMainCrowd.
    return static_cast<AIMainCrowd*>(_aiMain);
}

NPCPathFollower* NPC::GetNPCPathFollower() const {
    // The base's pointer is the same object, seen through its base class.
    return static_cast<NPCPathFollower*>(_pathFollower);
}

float NPC::GetSlopeSpeed(int which) const {
    // 1 and 2 pick their own slope speeds; any other value, 0 included, gives the third.
    return which == 1 ? _slopeSpeed1 : which == 2 ? _slopeSpeed2 : _slopeSpeed3;
}

// Sets the defaults, keeping _radiusSquared equal to the radius squared (0.25² = 0.0625), then
// ties the follower to the crowd's mesh at the object's position.
void NPC::Init() {
    _radius = 0.25f;
    _radiusSquared = 0.0625f;
    _minRadius = 0.15f;
    _maxRadius = 0.4f;
    _height = 1.75f;
    _motionFlags = kStanding;
    _animationState = 1;
    _detailLevel = 1;
    _speed = 1.25f;
    _walkSpeed = 1.25f;
    _minSpeed = 0.5f;
    _runSpeed = 2.5f;
    _slopeSpeed1 = 0.7f;
    _slopeSpeed2 = 0.7f;
    _slopeSpeed3 = 0.5f;
    _offMeshFrames = 0;
    _stuckFrames = 0;
    _position = _object->GetRawPos();
    _previousPosition = _position;
    AIMainCrowd* crowd = GetCrowdMain();
    // The agent count when Init runs; KeepClearOfNeighbours compares these indices to choose which
    // of two blocked NPCs gives way.
    _npcIndex = crowd != nullptr ? static_cast<int>(crowd->GetAgentsCount()) : 0;
    Core::NavMesh* mesh = crowd != nullptr ? crowd->GetNavMesh() : nullptr;
    _follower.SetNavMesh(mesh);
    _pathFollower = &_follower;
    // Only kinds that use crowd steering get the avoidance and wall-sensor block; for others
    // _steering stays null, which the steering accessors and ContactNeighbours test.
    if (UsesCrowdSteering()) {
        _steering = std::make_unique<Steering>(crowd, this);
        _steering->walls.MarkDirty();
    }
    _follower.PlaceOnMesh(_position);
    // Region registration needs a polygon under the start point; without one the NPC stays
    // unregistered until ReportRegion finds one.
    if (Core::NavPolygon* polygon = _follower.GetCurrentPolygon(); polygon != nullptr && crowd) {
        crowd->MoveNPCToRegion(this, polygon->GetRegion(), nullptr);
        _currentRegion = polygon->GetRegion();
    }
    // Every update bit is on, so the first frame runs every stage.
    _updateMask = 0xFFFF;
    _initialized = true;
    if (crowd != nullptr) {
        // The crowd's neighbour grid, which RoomToGrow searches, is invalidated because a new
        // position has joined it.
        crowd->InvalidateNeighbourGrid();
    }
}

CoreFramework::Serializer& NPC::StateSerializer() {
    if (!_stateSerializer) {
        _stateSerializer = std::make_unique<CoreFramework::Serializer>();
        _stateSerializer->SetTag("AIAgent");
        _stateSerializer->SetWriteTag(true);
    }
    // The path follower exists from Init on; its block joins at the first use after that.
    if (!_followerStored && _pathFollower != nullptr) {
        // Guarded by _followerStored, so the follower's block is added only once, however often
        // export and import run.
        _stateSerializer->AddChild(_follower.GetSerializer());
        _followerStored = true;
    }
    return *_stateSerializer;
}

int NPC::Export(int serializerFlag, std::string& output, int depth) {
    // Export and import share the one serializer, so both see the same block layout, with the
    // follower's block included once Init has run.
    return StateSerializer().Export(static_cast<CustomEnums::SerializerFlag>(serializerFlag), output, depth);
}

int NPC::Import(int serializerFlag, std::string& input) {
    return StateSerializer().Import(static_cast<CustomEnums::SerializerFlag>(serializerFlag), input);
}

void NPC::PrefetchRecord() const {
    // The record with its path follower is one block: ask for all its lines.
    const char* at = reinterpret_cast<const char*>(this);
    // One prefetch per 64-byte step covers the whole object: for a 300-byte record the offsets 0,
    // 64, 128, 192 and 256 give five requests.
    for (std::size_t offset = 0; offset < sizeof(NPC); offset += 64) {
        __builtin_prefetch(at + offset);
    }
    // The scene object is requested as well, because PreUpdate reads its position first.
    __builtin_prefetch(_object);
}

void NPC::PrefetchPathData() const {
    // Reads the record (asked for earlier), so only what it points to is fetched here.
    const NPCPathFollower* follower = GetNPCPathFollower();
    if (follower == nullptr) {
        return;
    }
    // A prefetch is only a hint, so a null path, node or polygon pointer here does no harm.
    __builtin_prefetch(follower->GetPath());
    __builtin_prefetch(follower->GetCurrentPathNode());
    __builtin_prefetch(follower->GetCurrentPolygon());
    if (const Steering* steering = _steering.get()) {
        __builtin_prefetch(steering);
        // Requests the first two 64-byte lines of the steering block.
        __builtin_prefetch(reinterpret_cast<const char*>(steering) + 64);
    }
}

void NPC::PrefetchEnteredPolygon() const {
    const NPCPathFollower* follower = GetNPCPathFollower();
    const Core::NavEdge* node = follower != nullptr ? follower->GetCurrentPathNode() : nullptr;
    if (node != nullptr && node->GetPolygon() != nullptr) {
        __builtin_prefetch(&node->GetPolygon()->GetCentre());
    }
}

void NPC::OnCrowdMeshChanging() {
    // With the region forgotten, the ReportRegion after the change registers the NPC from null
    // instead of moving it out of a record that has been dropped.
    _currentRegion = nullptr;
}

void NPC::OnCrowdMeshChanged(Core::NavMesh* mesh) {
    if (_steering) {
        // Wall data from the old mesh is dropped before the NPC is placed on the new one.
        _steering->walls.Forget();
    }
    if (NPCPathFollower* follower = GetNPCPathFollower()) {
        follower->SetNavMesh(mesh);
        follower->PlaceOnMesh(_position);
    }
    // Because _currentRegion was cleared, any polygon found here registers the NPC again.
    ReportRegion();
}

void NPC::OnPathFollowerEvent() {
    ThrowEvent(CustomEnums::AIEventType::PathFollower_LastGoalReached);
}

void NPC::SetStanding() {
    // Clears walking, swimming and the 0x4 bit, then sets standing; the wall, avoided, turning and
    // running bits stay.
    _motionFlags = (_motionFlags & ~(kWalking | 0x4u | kSwimming)) | kStanding;
}

void NPC::SetWalking() {
    _motionFlags = (_motionFlags & ~(kStanding | 0x4u | kSwimming)) | kWalking;
}

// Each check compares against values already updated above it. minSpeed is tested against the old
// walk speed, and walkSpeed against the new minSpeed and the old run speed. Example: with walk
// 1.25 and run 2.5, asking for walk 3 and run 4 ignores walk 3, which is above 2.5, but takes run
// 4.
void NPC::SetParameters(const NPCParameters& p) {
    if (p.minRadius > 0.0f) {
        _minRadius = p.minRadius;
        // The current radius is pushed up into the new bounds.
        _radius = std::max(_radius, _minRadius);
    }
    // The maximum must exceed the possibly new minimum: min 0.3 with max 0.2 keeps the old maximum
    // 0.4 and sets the radius to 0.3.
    if (p.maxRadius > 0.0f && p.maxRadius > _minRadius) {
        _maxRadius = p.maxRadius;
        _radius = std::min(_radius, _maxRadius);
    }
    // Recomputed every time, so it matches the radius after both clamps.
    _radiusSquared = _radius * _radius;
    if (p.intValue >= 0) {
        _storedInt = p.intValue;
    }
    if (p.minSpeed >= 0.0f && p.minSpeed <= _walkSpeed) {
        _minSpeed = p.minSpeed;
    }
    if (p.walkSpeed > _minSpeed && p.walkSpeed <= _runSpeed) {
        _walkSpeed = p.walkSpeed;
    }
    if (p.runSpeed > _walkSpeed) {
        _runSpeed = p.runSpeed;
    }
    if (p.slopeSpeed1 > 0.0f) {
        _slopeSpeed1 = p.slopeSpeed1;
    }
    if (p.slopeSpeed2 > 0.0f) {
        _slopeSpeed2 = p.slopeSpeed2;
    }
    if (p.slopeSpeed3 > 0.0f) {
        _slopeSpeed3 = p.slopeSpeed3;
    }
    NPCPathFollower* follower = GetNPCPathFollower();
    if (follower != nullptr) {
        if (p.destinationChance >= 0) {
            follower->SetDestinationChance(p.destinationChance);
        }
        if (p.followerValue >= 0) {
            follower->SetFollowerValue(p.followerValue);
        }
        // Wait times are passed on without a check here, unlike the other values.
        follower->SetWaitTimes(p.waitMin, p.waitMax);
        if (p.followerRange >= 0.0f) {
            follower->SetFollowerRange(p.followerRange);
        }
    }
    // Both steering values are ignored by kinds without a steering block.
    if (p.neighbourFactor > 0.0f && _steering) {
        _steering->avoidance.SetNeighbourFactor(p.neighbourFactor);
    }
    if (p.wallLookAhead > 0.0f && _steering) {
        _steering->walls.SetLookAhead(p.wallLookAhead);
    }
}

void NPC::AdaptRadius(float dt, float rate, bool shrink) {
    // The change is proportional to the radius: 0.25 × 0.02 s × 0.01 gives 0.00005 per frame.
    const float change = _radius * dt * rate;
    _radius = shrink ? std::max(_minRadius, _radius - change) : std::min(_maxRadius, _radius + change);
    _radiusSquared = _radius * _radius;
}

void NPC::UpdateDetailLevel() {
    AIMainCrowd* crowd = GetCrowdMain();
    // With no crowd or no priority areas, every NPC runs at level 1.
    if (crowd == nullptr || crowd->GetPriorityAreasCount() == 0) {
        _detailLevel = 1;
        return;
    }
    const Vec3 own = _object->GetRawPos();
    int highest = 0;
    for (unsigned i = 0; i < crowd->GetPriorityAreasCount(); ++i) {
        const PriorityArea* area = crowd->AtPriorityArea(i);
        const float reach = _maxRadius + area->radius;
        // An area counts when its centre lies within its radius plus the NPC's maximum radius,
        // compared squared: radius 3 and max 0.4 reach 3.4, so a centre 3 away counts (9 < 11.56).
        if ((area->object->GetRawPos() - own).LengthSq() < reach * reach && area->priority > highest) {
            highest = area->priority;
        }
    }
    // Priority 51 and above gives level 1 with all sixteen bits. Priority 1 to 50 gives level 4
    // with path following only, so no wall sensing, avoidance or smoothing. No area in reach gives
    // level 0 with no bits, so IsActive is false.
    if (highest >= 51) {
        _detailLevel = 1;
        _updateMask |= 0xFFFFu;
    } else if (highest >= 1) {
        _detailLevel = 4;
        _updateMask = (_updateMask & ~0xFFFFu) | kFollowPath;
    } else {
        _detailLevel = 0;
        _updateMask &= ~0xFFFFu;
    }
}

void NPC::PreUpdate(float dt) {
    if (!_initialized) {
        return;
    }
    // The full mask is restored each frame before UpdateDetailLevel narrows it again.
    _updateMask = 0xFFFF;
    _previousPosition = _position;
    _position = _object->GetRawPos();
    const bool avoided = (_motionFlags & kAvoided) != 0;
    // After an avoided step the heading stands for last frame's direction; otherwise the desired
    // direction does, which Move set to last frame's bounded step.
    _previousHeading = avoided ? _heading : _desiredDirection;
    const float radiusBefore = _radius;
    // Shrinks when avoidance turned the NPC or walls were sensed on both sides, else grows, by 1%
    // of the radius per second.
    AdaptRadius(dt, 0.01f, avoided || (_motionFlags & (kWallLeft | kWallRight)) == (kWallLeft | kWallRight));
    if (_radius > radiusBefore) {
        // A growing disc stops at the nearest neighbour's: growing into someone is an overlap as real
        // as walking into them.
        _radius = std::max(radiusBefore, std::min(_radius, RoomToGrow()));
        _radiusSquared = _radius * _radius;
    }
    _steering->walls.MarkDirty();
    UpdateDetailLevel();
    // On very steep ground, as classed by the last SlopeSpeed, wall sensing is off for this frame.
    if (_slopeClass == 3) {
        _updateMask &= ~kSenseWalls;
    }
}

bool NPC::Update(float dt) {
    if (!_initialized) {
        return false;
    }
    NPCPathFollower* follower = GetNPCPathFollower();
    // The follower advances before its steering target is read.
    follower->FrameUpdate();
    Vec3 target;
    // At detail level 0 the mask is empty, so no target is read and the NPC only stands or keeps
    // its state.
    const bool hasTarget = (_updateMask & kFollowPath) != 0 && follower->GetSteeringTarget(target);
    if (!hasTarget) {
        const int state = follower->GetState();
        // Without a target the NPC is set standing, unless the follower is still moving through a
        // region or to the goal.
        if (state != PathFollower::kMoveThroughRegion && state != PathFollower::kMoveToGoal) {
            SetStanding();
        }
    } else {
        _steeringTarget = target;
        // The heading is the full offset to the target, not a unit vector; Move bounds it to a
        // step.
        _heading = target - _position;
        if ((_updateMask & kAvoid) != 0) {
            Vec3 out;
            if (_steering->avoidance.AdjustDirection(_heading, out)) {
                _motionFlags |= kAvoided;
            } else {
                _motionFlags &= ~kAvoided;
            }
            // With avoidance masked out, _desiredDirection keeps its previous value.
            _desiredDirection = out;
        } else {
            _motionFlags &= ~kAvoided;
        }
        // Wall flags are cleared each frame and set again only by this frame's sensing.
        _motionFlags &= ~(kWallLeft | kWallRight);
        if ((_updateMask & kSenseWalls) != 0) {
            bool left = false;
            bool right = false;
            _steering->walls.SteerAwayFromWalls(_desiredDirection, left, right);
            _motionFlags |= (left ? kWallLeft : 0u) | (right ? kWallRight : 0u);
        }
        const Vec3 headingBefore = _heading;
        Move(dt);
        // Compares the desired direction left by Move with the heading as it was before Move
        // rewrote it.
        if (Differs(_desiredDirection, headingBefore)) {
            follower->CheckCorridor(_desiredDirection);
        }
    }
    const int state = follower->GetState();
    const bool following = state == PathFollower::kMoveThroughRegion || state == PathFollower::kMoveToGoal;
    // Exact equality: any movement, however small, resets the count. After 25 motionless frames
    // while following, the follower goes to its error state and the count restarts.
    if (_position == _previousPosition && following) {
        SetStanding();
        if (++_stuckFrames >= kMaxStuckFrames) {
            follower->SetState(PathFollower::kError);
            _stuckFrames = 0;
        }
    } else {
        _stuckFrames = 0;
    }
    // The region is checked after every update, whether or not the NPC moved.
    ReportRegion();
    return true;
}

void NPC::ReportRegion() {
    const NPCPathFollower* follower = GetNPCPathFollower();
    const Core::NavPolygon* polygon = follower != nullptr ? follower->GetCurrentPolygon() : nullptr;
    // With no polygon the old region is kept; only a change is reported to the crowd.
    if (polygon == nullptr) {
        return;
    }
    Core::NavRegion* region = polygon->GetRegion();
    if (region != _currentRegion) {
        if (AIMainCrowd* crowd = GetCrowdMain()) {
            crowd->MoveNPCToRegion(this, region, _currentRegion);
        }
        _currentRegion = region;
    }
}

int NPC::GroundSlopeClass() const {
    const NPCPathFollower* follower = GetNPCPathFollower();
    const Core::NavPolygon* ground = follower != nullptr ? follower->GetGroundPolygon() : nullptr;
    const AIMainCrowd* crowd = GetCrowdMain();
    if (ground == nullptr || crowd == nullptr) {
        return 0;
    }
    // Tested from the steepest down, so an angle at or above the maximum is class 3 even though it
    // also passes the lower thresholds.
    const float angle = ground->GetSlopeAngle();
    return angle >= crowd->GetMaxSlopeAngle()      ? 3
           : angle >= crowd->GetSteepSlopeAngle()  ? 2
           : angle >= crowd->GetGentleSlopeAngle() ? 1
                                                   : 0;
}

float NPC::SlopeSpeed() {
    // The class is stored for PreUpdate's wall sensing and SetTransform's facing.
    _slopeClass = GroundSlopeClass();
    switch (_slopeClass) {
        case 3:
            return _slopeSpeed3;
        case 2:
            return _slopeSpeed2;
        case 1:
            return _slopeSpeed1;
        default:
            return (_motionFlags & kRunning) != 0 ? _runSpeed : _walkSpeed;
    }
}

// Returns a displacement, not a unit direction: the point at parameter t on a cubic Hermite curve
// from the position to the steering target, less the position.
Vec3 NPC::SmoothedDirection(float dt) const {
    const Vec3 d = _desiredDirection.Normalized();
    // The previous heading is often last frame's step: compare directions, not lengths.
    const Vec3 h0 = _previousHeading.Normalized();
    // A zero vector has no direction, so the desired direction is returned unchanged.
    if (h0.LengthSq() == 0.0f || d.LengthSq() == 0.0f) {
        return _desiredDirection;
    }
    const float cosine = std::clamp(d.Dot(h0), -1.0f, 1.0f);
    // When the two directions are within about 0.8° there is nothing to smooth.
    if (cosine >= 0.9999f) {
        return _desiredDirection;
    }
    // The curve length is capped at 20 radii (5 for radius 0.25), so a far target does not slow
    // the turn.
    const float length = std::min((_steeringTarget - _position).Length(), 20.0f * _radius);
    if (length < 1e-6f) {
        return _desiredDirection;
    }
    // t is the fraction of the capped length walked this frame: speed 1.25, dt 0.02 and length 5
    // give 0.005.
    float t = _speed * dt / length;
    Vec3 m0 = h0;
    Vec3 m1 = d;
    if ((_motionFlags & (kWallLeft | kWallRight)) == 0) {
        // Within 1.35 radii of the target, the curve is walked five times faster.
        if (length <= 1.35f * _radius) {
            t *= 5.0f;
        }
    } else {
        // With a wall on either side, the curve runs from the desired direction to the current
        // heading at twice the rate.
        m0 = d;
        m1 = _heading.Normalized();
        t *= 2.0f;
    }
    const float angle = std::acos(cosine);
    // Sharper turns advance further: an angle of π/2 gives 0.005 × (3.88 + 0.1) ≈ 0.02, and t is
    // capped at 1, which is the target itself.
    t = std::min(t * (angle * angle * angle + 0.1f), 1.0f);
    const float t2 = t * t;
    const float t3 = t2 * t;
    // Hermite basis: t = 0 yields zero (the position) and t = 1 yields the whole offset to the
    // target.
    const float h00 = 2.0f * t3 - 3.0f * t2 + 1.0f;
    const float h01 = 3.0f * t2 - 2.0f * t3;
    const float h10 = t3 - 2.0f * t2 + t;
    const float h11 = t3 - t2;
    return _position * h00 + _steeringTarget * h01 + m0 * h10 + m1 * h11 - _position;
}

Vec3 NPC::BoundStep(const Vec3& step, float dt, bool atLeastMinSpeed) const {
    const float lengthSq = step.LengthSq();
    const float fast = _speed * dt;
    const float slow = _minSpeed * dt;
    if (lengthSq > fast * fast) {
        return step.Normalized() * fast;
    }
    if (atLeastMinSpeed && lengthSq < slow * slow) {
        return step.Normalized() * slow;
    }
    return step;
}

float NPC::RoomToGrow() {
    AIMainCrowd* crowd = GetCrowdMain();
    if (crowd == nullptr || _currentRegion == nullptr || crowd->GetAgentsCount() <= 1) {
        return _maxRadius;
    }
    float room = _maxRadius;
    // Looks at grid entries in a square sized 2 × maxRadius + 0.5 around the position (1.3 for
    // 0.4), taking each centre distance less the other's radius. Overlapping discs can give a
    // value below the current radius or a negative one; PreUpdate never lets that shrink the
    // radius.
    crowd->GetNeighbourGrid().ForEachInSquare(
        _position.x, _position.z, 2.0f * _maxRadius + 0.5f, [this, &room](const NeighbourGrid::Entry& entry) {
            const NPC* other = entry.npc;
            if (other != this) {
                room = std::min(room, (other->_position - _position).HorizontalLength() - other->_radius);
            }
        });
    return room;
}

const std::vector<NPC*>& NPC::ContactNeighbours() const {
    // A static empty list lets every branch return a reference.
    static const std::vector<NPC*> kNone;
    const AIMainCrowd* crowd = GetCrowdMain();
    // Only with the avoidance on: it has gathered this frame's neighbours, and it steers round the
    // people the step would stop at. At reduced detail (path following only) people walk through
    // each other as before: stopping them without steering jams every narrow place.
    if (!_steering || crowd == nullptr || crowd->GetAgentsCount() <= 1 || (_updateMask & kAvoid) == 0) {
        return kNone;
    }
    return _steering->avoidance.GetNeighbours();
}

Vec3 NPC::KeepClearOfNeighbours(const Vec3& step, float dt) {
    // While giving way, no step is taken and the wait counts down by dt; Move's wall slide passes
    // dt 0, so the wait is not charged twice in one frame.
    if (_steering && _steering->givingWayFor > 0.0f) {
        _steering->givingWayFor -= dt;
        return Vec3();
    }
    // Only the horizontal part is checked; the vertical part is put back unchanged.
    const Vec3 flat(step.x, 0.0f, step.z);
    const std::vector<NPC*>& neighbours = ContactNeighbours();
    const NPC* blocker = nullptr;
    Vec3 kept = TakeOutApproaches(flat, neighbours, &blocker);
    // The step is kept when nobody blocked it, or when at least 30% of its length remains (0.09 =
    // 0.3²).
    if (blocker == nullptr || kept.LengthSq() >= 0.09f * flat.LengthSq()) {
        return Vec3(kept.x, step.y, kept.z);
    }
    // Held up nearly to a stop by someone walking the other way: of two people in each other's way
    // one waits while the other steps round; the one added to the crowd later gives way. Otherwise
    // step aside to the right of the way to the target, round the one standing.
    if (blocker->IsWalking() && blocker->_npcIndex < _npcIndex) {
        _steering->givingWayFor = kGiveWaySeconds;
        return Vec3();
    }
    const Vec3 way =
        Vec3(_steeringTarget.x - _previousPosition.x, 0.0f, _steeringTarget.z - _previousPosition.z)
            .Normalized();
    // A perpendicular to the flattened way to the target, half the step's length: a step of 0.02
    // gives 0.01 aside.
    const Vec3 aside = Vec3(way.z, 0.0f, -way.x) * (0.5f * flat.Length());
    const Vec3 right = TakeOutApproaches(kept + aside, neighbours, nullptr);
    // The left only when the right is mostly taken (by a wall's neighbour, say).
    const Vec3 left = TakeOutApproaches(kept - aside, neighbours, nullptr);
    // The right side wins unless it keeps under half the left side's length (a quarter when
    // squared).
    kept = right.LengthSq() >= 0.25f * left.LengthSq() ? right : left;
    return Vec3(kept.x, step.y, kept.z);
}

Vec3 NPC::TakeOutApproaches(const Vec3& step, const std::vector<NPC*>& neighbours,
                            const NPC** blocker) const {
    Vec3 kept = step;
    float mostTakenOut = 0.0f;
    // Two rounds: taking out the approach to one neighbour may turn the step toward another.
    for (int round = 0; round < 2; ++round) {
        bool changed = false;
        for (const NPC* other : neighbours) {
            // Neighbours that are in no region are ignored.
            if (other == this || other->GetCurrentRegion() == nullptr) {
                continue;
            }
            // Offsets are measured from the previous position, because the step starts there.
            const float toX = other->_position.x - _previousPosition.x;
            const float toZ = other->_position.z - _previousPosition.z;
            const float contact = _radius + other->_radius;
            const float afterX = toX - kept.x;
            const float afterZ = toZ - kept.z;
            // Only neighbours the step would end inside, nearer than the sum of the radii, are
            // handled.
            if (afterX * afterX + afterZ * afterZ >= contact * contact) {
                continue;
            }
            const float distance = std::sqrt(toX * toX + toZ * toZ);
            // Coincident centres give no direction to push away from.
            if (distance < 1e-6f) {
                continue;
            }
            const Vec3 toward(toX / distance, 0.0f, toZ / distance);
            const float approach = kept.Dot(toward);
            // Up to the touching distance, and no nearer: slide along the other's disc instead.
            const float allowed = std::max(0.0f, distance - contact);
            if (approach > allowed) {
                // Removes only the excess along the line of centres: distance 1, contact 0.5 and
                // approach 0.6 leave 0.5 toward the other, with the sideways part unchanged.
                kept -= toward * (approach - allowed);
                changed = true;
                if (blocker != nullptr && approach - allowed > mostTakenOut) {
                    mostTakenOut = approach - allowed;
                    *blocker = other;
                }
            }
        }
        // Stops when a round changed nothing; with at most two rounds, an overlap with a third
        // neighbour can remain.
        if (!changed) {
            break;
        }
    }
    return kept;
}

void NPC::WritePosition() {
    _object->SetPos(OrloMathLib::Vec3d(_position));
}

void NPC::Move(float dt) {
    // The squared length before smoothing replaces the direction; the speed tests below use this
    // old length.
    const float l2 = _desiredDirection.LengthSq();
    _speed = SlopeSpeed();
    const bool avoided = (_motionFlags & kAvoided) != 0;
    const bool bothWalls = (_motionFlags & (kWallLeft | kWallRight)) == (kWallLeft | kWallRight);
    if ((_updateMask & kSmooth) != 0 && !avoided && !bothWalls) {
        _desiredDirection = SmoothedDirection(dt);
    } else if (!avoided) {
        _desiredDirection = _heading;
    }
    // With the avoidance's turn (flag set) its direction, bent by the walls, stays.
    const Vec3 n = _desiredDirection.Normalized();
    Vec3 v = _desiredDirection;
    // The limits compare l2 with per-frame distances (speed × dt), while v is set at per-second
    // speeds.
    if (l2 > (_speed * dt) * (_speed * dt)) {
        v = n * _speed;
    } else if (l2 < (_minSpeed * dt) * (_minSpeed * dt)) {
        v = n * _minSpeed;
    }
    _heading = v;
    // An avoided NPC moves along v but faces along the normalised smoothed curve.
    if (avoided && (_updateMask & kSmooth) != 0) {
        _heading = SmoothedDirection(dt).Normalized();
    }
    // No longer than the step bound allows: shortened only afterwards, a step that ends clear of
    // someone may stop inside them.
    const Vec3 wanted = BoundStep(v * dt, dt, false);
    Vec3 step = KeepClearOfNeighbours(wanted, dt);
    // Any change made by the neighbour check marks the step as held back.
    const bool heldBack = !(step == wanted);
    // The bounded step becomes the desired direction, which the next PreUpdate copies into
    // _previousHeading.
    _desiredDirection = wanted;
    _position += step;
    NPCPathFollower* follower = GetNPCPathFollower();
    NPCPathFollower::InsideMargin* inside = _steering ? &_steering->inside : nullptr;
    // A step turned aside for someone in the way that leaves the mesh is not taken: the NPC waits
    // where it is (counting it as off the mesh would reset people queueing at a door).
    if (heldBack && !follower->PlaceOnMesh(_position, inside)) {
        _position = _previousPosition;
    }
    // Off the mesh, the move ends here without writing the object; after 25 such frames in a row,
    // Reset runs.
    if (!follower->PlaceOnMesh(_position, inside)) {
        if (++_offMeshFrames >= kMaxOffMeshFrames) {
            Reset();
        }
        return;
    }
    // Clamped into the current polygon; the real displacement from the previous position is then
    // bounded again.
    follower->ClampToCurrentPolygon(_position, inside);
    // A step held back by someone in the way stays short: the least speed must not walk into them.
    step = heldBack ? BoundStep(_position - _previousPosition, dt, false)
                    : BoundStep(_position - _previousPosition, dt);
    _position = _previousPosition + step;
    if ((_updateMask & kSenseWalls) != 0) {
        Vec3 closest;
        Core::NavEdge* edge = nullptr;
        // When a wall point lies within the radius, the NPC slides along the step's direction plus
        // the push away from that point, at half walking speed. A step straight into the wall
        // cancels the push, so the push alone is used.
        if (!_steering->walls.CheckClearance(_radius, &closest, &edge)) {
            const Vec3 push = Vec3(_position.x - closest.x, 0.0f, _position.z - closest.z).Normalized();
            Vec3 slide = (step.Normalized() + push).Normalized();
            if (slide.LengthSq() == 0.0f) {
                slide = push;
            }
            const Vec3 slideStep = slide * (0.5f * _walkSpeed * dt);
            const Vec3 kept = KeepClearOfNeighbours(slideStep, 0.0f);
            _position = _previousPosition + kept;
            // Turned toward the wall for someone beside it, the slide may leave the mesh: wait instead.
            if (!(kept == slideStep) && !follower->PlaceOnMesh(_position, inside)) {
                _position = _previousPosition;
                // Placed again, so the follower matches the restored position.
                follower->PlaceOnMesh(_position, inside);
            }
        }
    }
    // Every completed step writes the object, faces along the heading, marks the NPC walking and
    // clears the off-mesh count.
    WritePosition();
    SetTransform(_position, _heading);
    SetWalking();
    _offMeshFrames = 0;
}

void NPC::Reset() {
    // Counts the reset and goes back to the last position; if that point is off the mesh, the NPC
    // is put near the closest mesh point.
    ++_resetCount;
    _offMeshFrames = 0;
    _position = _previousPosition;
    NPCPathFollower* follower = GetNPCPathFollower();
    Core::NavMesh* mesh = follower != nullptr ? follower->GetNavMesh() : nullptr;
    if (mesh != nullptr && mesh->FindPolygon(_position, -1.0f) == nullptr) {
        Vec3 closest;
        Core::NavEdge* edge = nullptr;
        bool found = mesh->GetClosestPoint(_position, closest, &edge);
        if (!found) {
            // Falls back to the object's position when nothing is found near the previous one.
            found = mesh->GetClosestPoint(_object->GetRawPos(), closest, &edge);
        }
        if (found && edge != nullptr) {
            const Vec3 towardStart = (edge->GetStart() - closest).Normalized();
            // Moved one radius from the closest point along the edge toward its start, then
            // clamped into a triangle.
            _position = closest + towardStart * _radius;
            mesh->ClampToTriangle(_position);
        } else if (found) {
            _position = closest;
        }
    }
    WritePosition();
    if (follower != nullptr) {
        // The follower searches for a new path from the restored position.
        follower->SetState(PathFollower::kPathFind);
    }
}

void NPC::Teleport(const Vec3& position) {
    NPCPathFollower* follower = GetNPCPathFollower();
    Core::NavMesh* mesh = follower != nullptr ? follower->GetNavMesh() : nullptr;
    Vec3 placed = position;
    if (mesh != nullptr) {
        Vec3 nearest;
        // When FindPolygon finds a polygon, the nearest mesh point it reports is used; otherwise
        // the requested point stays.
        if (mesh->FindPolygon(position, _minRadius, &nearest, 10000.0f) != nullptr) {
            placed = nearest;
        }
    }
    _position = placed;
    WritePosition();
    if (follower != nullptr) {
        follower->OnTeleported();
    }
    ReportRegion();
    // The NPC is set standing, and its previous position equals the new one, so the next Update
    // does not treat the jump as a step.
    _motionFlags = kStanding;
    _previousPosition = _position;
    if (AIMainCrowd* crowd = GetCrowdMain()) {
        crowd->InvalidateNeighbourGrid();
    }
}

void NPC::FaceAlong(const Vec3& position, const Vec3& direction) {
    const Vec3 flat(direction.x, 0.0f, direction.z);
    // A near-vertical direction leaves the object's yaw unchanged.
    if (flat.LengthSq() < 1e-12f) {
        return;
    }
    // Looks at a point 4 units ahead along the flat direction.
    _object->LookAt(position + flat.Normalized() * 4.0f);
}

void NPC::SetTransform(const Vec3& position, const Vec3& heading) {
    _object->SetPos(OrloMathLib::Vec3d(position));
    // On very steep ground the NPC faces along the ground normal, flipped when the heading climbs.
    if (_slopeClass == 3) {
        const NPCPathFollower* follower = GetNPCPathFollower();
        if (const Core::NavPolygon* ground = follower != nullptr ? follower->GetGroundPolygon() : nullptr) {
            const Vec3& normal = ground->GetNormal();
            FaceAlong(position, heading.y > 0.0f ? -normal : normal);
            return;
        }
    }
    FaceAlong(position, heading);
}

int NPC::BaseAnimationState() const {
    // Standing is tested first, so it wins when both flags are set; turning one way gives 13, the
    // other way 14, else 1.
    if (IsStanding()) {
        return (_motionFlags & kTurningOneWay) != 0 ? 13 : (_motionFlags & kTurningOtherWay) != 0 ? 14 : 1;
    }
    if (IsWalking()) {
        int code = 2;
        // Speeds are matched exactly, so a slope code appears only when SlopeSpeed chose that
        // speed. With equal slope speeds (both defaults 0.7) the first match, 3, is reported.
        if (_speed == _slopeSpeed1) {
            code = 3;
        } else if (_speed == _slopeSpeed2) {
            code = 5;
        } else if (_speed == _slopeSpeed3) {
            code = 7;
        } else if (_speed >= _runSpeed) {
            code = 9;
        }
        // A downward heading adds one to a slope code: 3 becomes 4, 5 becomes 6 and 7 becomes 8.
        if ((code == 3 || code == 5 || code == 7) && _heading.y < 0.0f) {
            ++code;
        }
        return code;
    }
    // Neither standing nor walking: the last stored code is repeated.
    return _animationState;
}

int NPC::GetAnimationState() {
    // Stores the code, so a later state that is neither standing nor walking repeats it.
    _animationState = BaseAnimationState();
    return _animationState;
}
