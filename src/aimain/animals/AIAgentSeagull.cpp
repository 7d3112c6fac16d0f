/*
 * Moves a seagull between flying, landing, and floating on the water or standing on a perch
 * object, switching between the Fly, Land, LandInWater and IdleInWater state objects. Each frame,
 * Update reads the object's position and the water height, carries a perched gull along with its
 * perch, runs the current state, and writes the pose back only where it changed. A landing is
 * planned as a point plus a flag that chooses perch or water. A perch landing is kept as an offset
 * in the perch's local frame and turned into a world point again at every step, so a moving perch
 * is followed. The perch's world matrix and size are cached until its position or angles change,
 * and the perch is saved as its scenario entity id.
 */
#include "aimain/animals/AIAgentSeagull.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "Core/NavMesh.h"
#include "Core/Scenario.h"
#include "Core/StaticMeshEntity.h"
#include "aimain/AIMain.h"
#include "aimain/animals/Fly.h"
#include "aimain/animals/IdleInWater.h"
#include "aimain/animals/Land.h"
#include "aimain/animals/LandInWater.h"
#include "coreframework/serializer/TDataChunkPtr.h"

using OrloMathLib::Vec3;

namespace {

/// Share of the perch's top face (each way from its middle) that landing and walking use.
constexpr float kTopInsetAcross = 0.6f;
constexpr float kTopInsetAlong = 0.7f;
/// A gull never flies lower than this above the water.
constexpr float kLowestAboveWater = 1.0f;
/// Cruising flight climbs and sinks at most this fast (m/s); gliding sinks slowly, barely climbs.
constexpr float kClimbRate = 3.0f;
constexpr float kGlideSink = 1.5f;
constexpr float kGlideClimb = 0.3f;
/// A landing approach comes in this high above the landing surface.
constexpr float kApproachHeight = 8.0f;
/// Water landings beside a perch keep this far inside the ring its water test allows.
constexpr float kRingMargin = 2.0f;
/// Swimming and walking wander by at most this many radians per second.
constexpr float kPaddleTurn = 0.5f;

}  // namespace

// Init sets height and home again from the object's position when there is an object.
AIAgentSeagull::AIAgentSeagull(Core::I3DObject* object)
    : AnimalAgent<AIAgentSeagull>(object, SeagullStates::IdleInWater::Instance()) {
    height = position.y;
    home = position;
}

AIAgentSeagull::~AIAgentSeagull() = default;

void AIAgentSeagull::Init() {
    if (_object != nullptr) {
        position = _object->GetRawPos();
    }
    height = position.y;
    home = position;
    // The perch is stored as its entity id, with -1 for none. Export and Import convert between
    // that id and the perch object.
    AddStateChunk(new CoreFramework::TDataChunkPtr<int>("Perch", &_storedPerchId, -1,
                                                        CoreFramework::DataChunk::kFlagAlwaysWrite));
}

Core::Scenario* AIAgentSeagull::GetScenario() const {
    const AIMain<AIAgentSeagull>* main = GetAIMain();
    return main != nullptr ? main->GetScenario() : nullptr;
}

int AIAgentSeagull::GetPerchId() const {
    const Core::Scenario* scenario = GetScenario();
    // Only a perch that is a scenario entity has an id; any other object, or no scenario, gives
    // -1.
    auto* entity = dynamic_cast<Core::ScenarioSupport*>(perch);
    return scenario != nullptr && entity != nullptr ? scenario->GetEntityID(entity) : -1;
}

int AIAgentSeagull::Export(int serializerFlag, std::string& output, int depth) {
    // Refreshed right before writing, because changing the perch does not touch the stored id.
    _storedPerchId = GetPerchId();
    return AnimalAgent<AIAgentSeagull>::Export(serializerFlag, output, depth);
}

int AIAgentSeagull::Import(int serializerFlag, std::string& input) {
    const Core::Scenario* scenario = GetScenario();
    // The stored id starts at the current perch's id, so a read that leaves it unchanged keeps the
    // perch. A different id replaces the perch, with null for -1, no scenario or an entity that is
    // no 3D object.
    const int current = GetPerchId();
    _storedPerchId = current;
    const int result = AnimalAgent<AIAgentSeagull>::Import(serializerFlag, input);
    if (_storedPerchId != current) {
        SetPerch(scenario != nullptr && _storedPerchId >= 0
                     ? dynamic_cast<Core::I3DObject*>(scenario->GetEntity(_storedPerchId))
                     : nullptr);
    }
    return result;
}

bool AIAgentSeagull::Update(float dt) {
    // Stored for the movement routines, which all step by frameTime.
    frameTime = dt;
    stateTime += dt;
    if (_object != nullptr) {
        position = _object->GetRawPos();
    }
    waterLevel = WaterHeightAt(position);
    if (onObject && perch != nullptr) {
        // Standing on the perch: it carries the gull along.
        position = PerchToWorld(_perchOffset);
    }
    height = position.y;
    // The state runs before WritePose, so the pose written is this frame's.
    ExecuteState();
    WritePose();
    return true;
}

void AIAgentSeagull::SetPerch(Core::I3DObject* object) {
    if (object == perch) {
        return;
    }
    // A perch landing planned on the old perch is dropped; a planned water landing stays.
    if (_landingPlanned && landOnObject) {
        _landingPlanned = false;
        landOnObject = false;
    }
    const bool standingOnOldPerch = onObject;
    perch = object;
    // Forces the cached frame to be rebuilt for the new perch.
    _perchFrameValid = false;
    // A gull standing on the old perch takes off; any other gull keeps its state.
    if (standingOnOldPerch) {
        LeaveObject();
        ChangeState(SeagullStates::Fly::Instance());
    }
}

void AIAgentSeagull::LosePerch() {
    // Read before SetPerch, which clears both flags.
    const bool landingOnIt = _landingPlanned && landOnObject;
    SetPerch(nullptr);
    if (landingOnIt && GetCurrentState() == SeagullStates::Land::Instance()) {
        // Already coming down: down onto the water below, or on round when that is no water.
        Vec3 below = position;
        below.y = waterLevel;
        if (!PlanWaterLanding(below)) {
            ChangeState(SeagullStates::Fly::Instance());
        }
    }
}

// Rebuilds the cached matrix and extent only when the perch's real position or angles differ
// exactly from the cached ones, so several calls in one frame cost one rebuild.
void AIAgentSeagull::RefreshPerchFrame() const {
    if (perch == nullptr) {
        _perchFrameValid = false;
        return;
    }
    const OrloMathLib::Vec3d perchPosition = perch->GetRealPos();
    const Vec3 perchAngles = perch->GetRotYPR();
    if (_perchFrameValid && perchPosition == _perchPosition && perchAngles == _perchAngles) {
        return;
    }
    _perchPosition = perchPosition;
    _perchAngles = perchAngles;
    _perchWorld = perch->World();
    // The extent is the larger horizontal side of the bounding box: a 12 by 40 box gives 40. A
    // perch that is no static mesh keeps 0.
    _perchExtent = 0.0f;
    if (const auto* entity = dynamic_cast<const Core::StaticMeshEntity*>(perch)) {
        const Core::BoundingBox box = entity->GetBoundingBox();
        _perchExtent = std::max(box.max.x - box.min.x, box.max.z - box.min.z);
    }
    _perchFrameValid = true;
}

Vec3 AIAgentSeagull::PerchToWorld(const Vec3& local) const {
    RefreshPerchFrame();
    return _perchWorld.TransformPoint(local);
}

float AIAgentSeagull::GetPerchExtent() const {
    RefreshPerchFrame();
    // With no perch the refresh only marks the cache invalid and leaves the old extent in place,
    // hence the explicit 0.
    return perch != nullptr ? _perchExtent : 0.0f;
}

float AIAgentSeagull::GetPerchDistance() const {
    if (perch == nullptr) {
        return 0.0f;
    }
    // Horizontal distance from the gull to the perch's origin.
    Vec3 offset = perch->GetRawPos() - position;
    offset.y = 0.0f;
    return offset.Length();
}

bool AIAgentSeagull::WantsBackToPerch() const {
    if (perch == nullptr) {
        return false;
    }
    const float extent = GetPerchExtent();
    const float distance = GetPerchDistance();
    // True far out (beyond twice the extent) or close in (less than 20 m beyond half the extent).
    // With extent 40, distances of 90 and 30 give true and 50 gives false.
    return distance > 2.0f * extent || distance - 0.5f * extent < 20.0f;
}

bool AIAgentSeagull::GetPerchTop(Vec3& minCorner, Vec3& maxCorner) const {
    const auto* entity = dynamic_cast<const Core::StaticMeshEntity*>(perch);
    if (entity == nullptr) {
        return false;
    }
    // The corners are compared with perch-local coordinates in WalkMovement and fed to
    // PerchToWorld, so they are used as local points. The top is the box's max.y.
    const Core::BoundingBox box = entity->GetBB(Core::MeshType::Default, true);
    const float midX = 0.5f * (box.min.x + box.max.x);
    const float midZ = 0.5f * (box.min.z + box.max.z);
    // A top 10 wide in x and 40 in z gives half-sizes 3 and 14, a 6 by 28 patch around the middle.
    const float halfX = 0.5f * (box.max.x - box.min.x) * kTopInsetAcross;
    const float halfZ = 0.5f * (box.max.z - box.min.z) * kTopInsetAlong;
    minCorner = {midX - halfX, box.max.y, midZ - halfZ};
    maxCorner = {midX + halfX, box.max.y, midZ + halfZ};
    return true;
}

bool AIAgentSeagull::IsOnWaterMesh(const Vec3& point) const {
    const AIMain<AIAgentSeagull>* main = GetAIMain();
    const Core::NavMesh* mesh = main != nullptr ? main->GetNavMesh() : nullptr;
    // A point counts as water when the main's nav mesh has a polygon under it; without a main or a
    // mesh nothing is water.
    return mesh != nullptr && mesh->FindPolygon(point, -1.0f) != nullptr;
}

void AIAgentSeagull::BeginFlight() {
    // Restarts the sortie clock and drops any planned landing.
    _flightTime = 0.0f;
    _landingPlanned = false;
    landOnObject = false;
    const Vec3 centre = perch != nullptr ? perch->GetRawPos() : home;
    const float angle = RandFraction() * 2.0f * std::numbers::pi_v<float>;
    // The goal's reach is a random fraction of 450 m around the perch, or of 50 m around home
    // without one. Its height is drawn between kLowestFlight and kHighestFlight above the water.
    const float reach = RandFraction() * (perch != nullptr ? 450.0f : 50.0f);
    _flightGoal = {centre.x + std::cos(angle) * reach,
                   waterLevel + kLowestFlight + RandFraction() * (kHighestFlight - kLowestFlight),
                   centre.z + std::sin(angle) * reach};
}

void AIAgentSeagull::DrawFlightGoal(float limit) {
    // A new goal is drawn only when the random value scaled by 50 exceeds 45 and no landing of
    // either kind is planned.
    if (!(RandFraction() * 50.0f > 45.0f) || landOnObject || _landingPlanned) {
        return;
    }
    const float value = RandFraction() * limit;
    // After kSortieSeconds of flight the gull may head home instead of drawing a goal.
    if (_flightTime > kSortieSeconds) {
        if (perch != nullptr) {
            // Home once it flies within the drawn reach of the perch.
            if (GetPerchDistance() <= value + GetPerchExtent()) {
                PlanPerchLanding();
                return;
            }
        } else if (RandFraction() < 0.5f) {
            Vec3 ahead = position + _heading * value;
            ahead.y = waterLevel;
            if (PlanWaterLanding(ahead)) {
                return;
            }
        }
    }
    // The new goal reuses the drawn value as its reach.
    const Vec3 centre = perch != nullptr ? perch->GetRawPos() : home;
    const float angle = RandFraction() * 2.0f * std::numbers::pi_v<float>;
    _flightGoal = {centre.x + std::cos(angle) * value,
                   waterLevel + kLowestFlight + RandFraction() * (kHighestFlight - kLowestFlight),
                   centre.z + std::sin(angle) * value};
}

// Off the water mesh nothing changes and false is returned. Otherwise the landing takes the water
// height at that spot, so the y passed in is ignored.
bool AIAgentSeagull::PlanWaterLanding(const Vec3& point) {
    if (!IsOnWaterMesh(point)) {
        return false;
    }
    landOnObject = false;
    _landingPlanned = true;
    _landingPoint = {point.x, WaterHeightAt(point), point.z};
    landingHeight = _landingPoint.y;
    return true;
}

void AIAgentSeagull::PlanPerchLanding() {
    const float extent = GetPerchExtent();
    // The ring lies between the two bounds that WantsBackToPerch tests, pulled in by kRingMargin.
    // With extent 40 it runs from 42 to 78 m, 36 m wide.
    const float inner = 0.5f * extent + 20.0f + kRingMargin;
    const float outer = 2.0f * extent - kRingMargin;
    // Needs a ring at least 6 m wide and a one-in-two draw. A beside point off the water mesh
    // falls back to landing on the top.
    if (outer - inner >= 6.0f && RandFraction() < 0.5f) {
        // Beside it, where the water test lets the gull float.
        const Vec3 centre = perch->GetRawPos();
        const float angle = RandFraction() * 2.0f * std::numbers::pi_v<float>;
        const float radius = inner + RandFraction() * (outer - inner);
        if (PlanWaterLanding(
                {centre.x + std::cos(angle) * radius, 0.0f, centre.z + std::sin(angle) * radius})) {
            return;
        }
    }
    Vec3 low;
    Vec3 high;
    // With a perch that has no top (no static mesh), no landing is planned and the flight goes on.
    if (!GetPerchTop(low, high)) {
        return;
    }
    // A random point on the inset top, kept as a perch-local offset so that it moves with the
    // perch.
    _perchOffset = {low.x + RandFraction() * (high.x - low.x), high.y,
                    low.z + RandFraction() * (high.z - low.z)};
    landOnObject = true;
    _landingPlanned = true;
    _landingPoint = PerchToWorld(_perchOffset);
    landingHeight = _landingPoint.y;
}

void AIAgentSeagull::TouchDown() {
    velocity = {};
    _landingPlanned = false;
    // A perch landing whose perch was lost meanwhile ends on the water level instead.
    if (landOnObject && perch != nullptr) {
        onObject = true;
        position = PerchToWorld(_perchOffset);
    } else {
        onObject = false;
        position.y = waterLevel;
    }
    height = position.y;
}

void AIAgentSeagull::LeaveObject() {
    onObject = false;
}

void AIAgentSeagull::TurnTowards(const Vec3& direction, float maxTurn) {
    // Only the horizontal part of the direction counts. When the normalized direction has zero
    // length, the heading is kept.
    const Vec3 wanted = Vec3{direction.x, 0.0f, direction.z}.Normalized();
    if (wanted.LengthSq() == 0.0f) {
        return;
    }
    // A heading within maxTurn of the wanted direction snaps onto it.
    if (_heading.Dot(wanted) >= std::cos(maxTurn)) {
        _heading = wanted;
        return;
    }
    // Turn by the most it may, towards the side the wanted direction lies on.
    const float turn = _heading.x * wanted.z - _heading.z * wanted.x >= 0.0f ? maxTurn : -maxTurn;
    const float c = std::cos(turn);
    const float s = std::sin(turn);
    _heading = Vec3{_heading.x * c - _heading.z * s, 0.0f, _heading.x * s + _heading.z * c}.Normalized();
}

void AIAgentSeagull::FloatOnWater() {
    position.y = waterLevel;
    height = position.y;
    velocity = {};
}

void AIAgentSeagull::SwimMovement() {
    // A random turn rate of at most kPaddleTurn per second, applied by steering towards the
    // heading rotated by that small angle, with the same angle as the limit.
    const float wander = (RandFraction() * 2.0f - 1.0f) * kPaddleTurn * frameTime;
    TurnTowards({_heading.x - _heading.z * wander, 0.0f, _heading.z + _heading.x * wander},
                std::fabs(wander));
    Vec3 next = position + _heading * (kSwimSpeed * frameTime);
    next.y = waterLevel;
    // A step off the water mesh is refused: the gull turns round and stays where it is for this
    // frame.
    if (!IsOnWaterMesh(next)) {
        _heading = -_heading;
        next = position;
        next.y = waterLevel;
    }
    velocity = _heading * kSwimSpeed;
    position = next;
    height = position.y;
}

void AIAgentSeagull::TakeOffMovement() {
    // Horizontal speed grows by kTakeOffSpeed per second from the current speed, up to
    // kTakeOffSpeed, while the climb rate is fixed.
    const float forward = std::min(kTakeOffSpeed, velocity.HorizontalLength() + kTakeOffSpeed * frameTime);
    velocity = _heading * forward + Vec3{0.0f, kTakeOffClimb, 0.0f};
    position += velocity * frameTime;
    height = position.y;
}

void AIAgentSeagull::FlightMovement(bool gliding) {
    // Airborne: whatever it stood on no longer carries it.
    LeaveObject();
    _flightTime += frameTime;
    // The perch landing point is recomputed at every step, so the gull chases a moving perch.
    if (_landingPlanned && landOnObject && perch != nullptr) {
        _landingPoint = PerchToWorld(_perchOffset);
        landingHeight = _landingPoint.y;
    }
    const Vec3 goal = _landingPlanned ? _landingPoint : _flightGoal;
    Vec3 toGoal = goal - position;
    toGoal.y = 0.0f;
    // Within kApproachDistance horizontally, the landing state takes over and this frame already
    // uses the landing movement.
    if (_landingPlanned && toGoal.Length() < kApproachDistance) {
        ChangeState(landOnObject ? static_cast<State<AIAgentSeagull>*>(SeagullStates::Land::Instance())
                                 : SeagullStates::LandInWater::Instance());
        LandingMovement();
        return;
    }
    TurnTowards(toGoal, kTurnRate * frameTime);
    // On approach the gull aims kApproachHeight above the landing surface, but not lower than half
    // of kLowestFlight above the water.
    const float targetHeight =
        _landingPlanned ? std::max(landingHeight + kApproachHeight, waterLevel + kLowestFlight * 0.5f)
                        : goal.y;
    // The vertical speed is half the height error, then limited. Being 10 m too low gives 5,
    // clamped to 3 when cruising or 0.3 when gliding; being 2 m too high gives -1 in both cases.
    const float climb = std::clamp((targetHeight - position.y) * 0.5f, gliding ? -kGlideSink : -kClimbRate,
                                   gliding ? kGlideClimb : kClimbRate);
    velocity = _heading * (gliding ? kGlideSpeed : kFlySpeed) + Vec3{0.0f, climb, 0.0f};
    position += velocity * frameTime;
    position.y = std::max(position.y, waterLevel + kLowestAboveWater);
    height = position.y;
}

void AIAgentSeagull::LandingMovement() {
    if (landOnObject && perch != nullptr) {
        _landingPoint = PerchToWorld(_perchOffset);
        landingHeight = _landingPoint.y;
    }
    Vec3 toPoint = _landingPoint - position;
    toPoint.y = 0.0f;
    const float distance = toPoint.Length();
    // Slowing from flight to a hover over the point, sinking so as to arrive on it.
    const float horizontalSpeed =
        std::min(kFlySpeed, std::max(kLandingSpeed * std::min(1.0f, distance / 2.0f), distance * 0.2f));
    const Vec3 direction = distance > 1e-3f ? toPoint / distance : Vec3{};
    if (distance > 1e-3f) {
        _heading = direction;
    }
    const float drop = std::max(0.0f, position.y - landingHeight);
    // The sink rate spreads the remaining drop over the time left to arrive. An 8 m drop from 20 m
    // away at 5 m/s takes 4 s, so the gull sinks at 2 m/s. The rate is limited to 0.3 to 4, and is
    // a fixed 2 within 0.5 m of the point.
    const float timeLeft = horizontalSpeed > 0.1f ? distance / horizontalSpeed : 0.0f;
    const float sink = distance < 0.5f ? 2.0f : std::clamp(drop / std::max(timeLeft, 0.1f), 0.3f, 4.0f);
    // The step never overshoots the point, and the height never falls below landingHeight.
    const float step = std::min(distance, horizontalSpeed * frameTime);
    velocity = direction * horizontalSpeed + Vec3{0.0f, -sink, 0.0f};
    position += direction * step;
    position.y = std::max(landingHeight, position.y - sink * frameTime);
    height = position.y;
}

void AIAgentSeagull::WalkMovement() {
    Vec3 low;
    Vec3 high;
    // Walking needs a perch with a top; otherwise nothing moves.
    if (perch == nullptr || !GetPerchTop(low, high)) {
        return;
    }
    const float wander = (RandFraction() * 2.0f - 1.0f) * kPaddleTurn * frameTime;
    TurnTowards({_heading.x - _heading.z * wander, 0.0f, _heading.z + _heading.x * wander},
                std::fabs(wander));
    // The step is tested in the perch's local frame against the inset top.
    const Vec3 next = perch->WorldPosToLocal(position + _heading * (kWalkSpeed * frameTime));
    if (next.x < low.x || next.x > high.x || next.z < low.z || next.z > high.z) {
        // The edge of the deck: turn round.
        _heading = -_heading;
    } else {
        // The height is pinned to the top surface.
        _perchOffset = {next.x, high.y, next.z};
    }
    // After turning round the offset is unchanged, so the gull stands still for that frame.
    position = PerchToWorld(_perchOffset);
    velocity = _heading * kWalkSpeed;
    height = position.y;
}

void AIAgentSeagull::WritePose() {
    if (_object == nullptr) {
        return;
    }
    // Most gulls stand, sit or float still: nothing to write then.
    if (!(position == _writtenPosition)) {
        _object->SetPos(OrloMathLib::Vec3d(position));
        _writtenPosition = position;
    }
    if (!(_heading == _writtenHeading)) {
        const Vec3 angles = _object->GetRotYPR();
        // Only yaw comes from the heading, and the object's other two angles are kept. A heading
        // of +z gives atan2(0, 1) = 0.
        _object->SetRotXYZ({angles.y, std::atan2(-_heading.x, _heading.z), angles.z});
        _writtenHeading = _heading;
    }
}
