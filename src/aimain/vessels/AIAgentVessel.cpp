/*
 * An AI-controlled vessel agent. Built from an optional agent configuration, it creates its parts
 * in Init: a type record, the control that moves the steered object, an IvP helm, a path follower
 * and a command handler. It then registers their fields with a state serializer. Each frame,
 * PreUpdate and PostUpdate forward to the control, while Update corrects the position onto the nav
 * mesh, has Decide pick a helm action for the control and may raise one autopilot event. Most
 * other methods forward to control or typeRecord and return a fallback value when that part was
 * not created.
 */
#include "aimain/vessels/AIAgentVessel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "Core/NavMesh.h"
#include "Core/StaticMeshEntity.h"
#include "CoreHarbor/Ship.h"
#include "OrloMathLib/HorizontalGeometry.h"
#include "aimain/vessels/AIMainVessels.h"
#include "aimain/vessels/AgentConfiguration.h"
#include "aimain/vessels/CommandHandler.h"
#include "aimain/vessels/VesselAgentConfigurationManager.h"
#include "aimain/vessels/VesselPathFollower.h"
#include "aimain/vessels/helm/EnvironmentAvoidanceBehavior.h"
#include "aimain/vessels/helm/IvPSolver.h"
#include "aimain/vessels/helm/SpeedCommandBehavior.h"
#include "coreframework/Precondition.h"
#include "coreframework/serializer/TDataChunkPtr.h"

using OrloMathLib::Vec3;
using namespace HorizontalGeometry;
using namespace VesselGeometry;

namespace {

// Once the debug trail holds this many positions, the oldest is dropped before each new one is
// added, so the trail never grows past it.
constexpr std::size_t kMaxDebugTrail = 10000;
// The score of the fallback stop action in Decide; no other finite float is lower.
constexpr float kLowestScore = std::numeric_limits<float>::lowest();

/// Appends printf-formatted text (bounded) to the description.
template <class... Args>
void AppendFormatted(std::string& text, const char* format, Args... args) {
    // Text longer than 255 characters is cut off; snprintf still terminates the buffer, so
    // appending it stays within bounds.
    char buffer[256];
    std::snprintf(buffer, sizeof buffer, format, args...);
    text += buffer;
}

}  // namespace

// With a null configuration the flags and distances below keep the values the class gives them,
// and CreateParts later treats every part as wanted.
AIAgentVessel::AIAgentVessel(Core::I3DObject* object, AgentConfiguration* agentConfiguration)
    : AIAgent<AIAgentVessel>(object), configuration(agentConfiguration) {
    // The tag is written with the exported state, so Import expects the same tag.
    _stateSerializer.SetTag("AIAgent");
    _stateSerializer.SetWriteTag(true);
    if (!configuration) {
        return;
    }
    doPreUpdate = configuration->GetBool(VesselKey::DoPreUpdate);
    doUpdate = configuration->GetBool(VesselKey::DoUpdate);
    doPostUpdate = configuration->GetBool(VesselKey::DoPostUpdate);
    doUpdateEveryFrame = configuration->GetBool(VesselKey::DoUpdateEveryFrame);
    doInNavMeshCheck = configuration->GetBool(VesselKey::DoInNavMeshCheck);
    doLODCheck = configuration->GetBool(VesselKey::DoLODCheck);
    keepDebugTrail = configuration->GetBool(VesselKey::KeepDebugTrail);
    throwAutopilotEvents = configuration->GetBool(VesselKey::ThrowAutopilotEvents);
    autopilotMinVesselDistance = configuration->GetFloat(VesselKey::AutopilotMinVesselDistance);
    autopilotMinShoreDistance = configuration->GetFloat(VesselKey::AutopilotMinShoreDistance);
    playerCollisionSailDistance = configuration->GetFloat(VesselKey::PlayerCollisionSailDistance);
}

AIAgentVessel::~AIAgentVessel() = default;

// The same object that _pathFollower points to after CreateParts; null when no path follower was
// created.
VesselPathFollower* AIAgentVessel::GetVesselPathFollower() const {
    return ownedPathFollower.get();
}

// Null when there is no main or it is not a vessel main, and every caller here checks for that.
AIMainVessels* AIAgentVessel::GetVesselMain() const {
    return dynamic_cast<AIMainVessels*>(GetAIMain());
}

// False without a configuration; otherwise the passive-control key decides.
bool AIAgentVessel::IsPlayerDriven() const {
    return configuration && configuration->GetBool(VesselKey::ControlIsPassive);
}

void AIAgentVessel::Init() {
    // Null when the object is not a ship; TakeSizeFromShip and KeepOnNavMesh then do nothing.
    ship = dynamic_cast<CoreHarbor::Ship*>(_object);
    const bool passive = configuration && configuration->GetBool(VesselKey::ControlIsPassive);
    // The ship's target is steered only when it exists and control is not passive; a passive or
    // plain object is steered directly.
    Core::I3DObject* controlledObject = (ship && ship->Target() && !passive) ? ship->Target() : _object;
    if (!GetAIMain() || !GetAIMain()->GetNavMesh()) {
        CoreFramework::ReportPrecondition("AIAgentVessel::Init", "(navMesh) && 0");
    }
    // Order matters: parts must exist before their fields are registered for serialization, and
    // the first PreUpdate and the sizing both read those parts.
    CreateParts(controlledObject);
    RegisterSerializedState();
    PreUpdate(0.1f);
    TakeSizeFromShip();
}

void AIAgentVessel::CreateParts(Core::I3DObject* controlledObject) {
    // A missing configuration enables every part; otherwise each part's bool key decides.
    const auto wants = [this](int key) { return !configuration || configuration->GetBool(key); };
    if (wants(VesselKey::HasType)) {
        typeRecord = std::make_unique<VesselType>();
    }
    if (wants(VesselKey::HasControl)) {
        control = std::make_unique<VesselControl>(this, controlledObject);
    }
    if (wants(VesselKey::HasIvP)) {
        helm = std::make_unique<IvPSolver>(this);
    }
    if (wants(VesselKey::HasPathFollower)) {
        Core::NavMesh* navMesh = GetAIMain() ? GetAIMain()->GetNavMesh() : nullptr;
        if (configuration) {
            ownedPathFollower = std::make_unique<VesselPathFollower>(navMesh, this, *configuration);
        } else {
            // Without a configuration the keys' defaults apply.
            VesselAgentConfigurationManager defaults;
            defaults.InitializeKeys();
            // A stand-alone configuration with id -1 over the default keys, used only to build the
            // follower.
            const AgentConfiguration fallback("Default", &defaults, -1);
            ownedPathFollower = std::make_unique<VesselPathFollower>(navMesh, this, fallback);
        }
        // A non-owning alias that Update, Decide and the other path checks use.
        _pathFollower = ownedPathFollower.get();
    }
    if (wants(VesselKey::HasCommandHandler)) {
        commandHandler = std::make_unique<CommandHandler>(this);
    }
    // Runs last, once every other part has been created.
    if (helm) {
        helm->BuildBehaviours();
    }
}

// Each chunk is owned by _stateChunks and also handed to the serializer. A chunk holds the address
// of a field inside a part, so the parts must stay alive while the serializer is used.
void AIAgentVessel::RegisterSerializedState() {
    using CoreFramework::DataChunk;
    using CoreFramework::TDataChunkPtr;
    if (commandHandler) {
        _stateSerializer.AddChild(commandHandler->GetSerializer());
    }
    if (typeRecord) {
        // The preferred speed is registered only when the physics model is a
        // PeakInterpolationPhysicsModel.
        if (auto* model = dynamic_cast<PeakInterpolationPhysicsModel*>(typeRecord->GetPhysicsModel())) {
            _stateChunks.emplace_back(new TDataChunkPtr<float>("PreferredSpeed", &model->preferredSpeed,
                                                               10.0f, DataChunk::kFlagAlwaysWrite));
            _stateSerializer.AddElement(_stateChunks.back().get());
        }
    }
    if (control) {
        _stateChunks.emplace_back(
            new TDataChunkPtr<float>("CurrentSpeed", &control->speed, 10.0f, DataChunk::kFlagAlwaysWrite));
        _stateSerializer.AddElement(_stateChunks.back().get());
    }
    if (VesselPathFollower* follower = GetVesselPathFollower()) {
        _stateSerializer.AddChild(follower->GetSerializer());
        _stateChunks.emplace_back(new TDataChunkPtr<float>(
            "FirstGlobalGoalYaw", follower->GetFirstGoalYawVariable(), 0.0f, DataChunk::kFlagAlwaysWrite));
        _stateSerializer.AddElement(_stateChunks.back().get());
    }
}

// Takes height and draught from the ship's box above and below y = 0, width from its x extent and
// length from its z extent. For example, a box from (-3, -2, -10) to (3, 5, 10) gives height 5,
// draught 2, width 6 and length 20.
void AIAgentVessel::TakeSizeFromShip() {
    if (!ship || !typeRecord) {
        return;
    }
    const Core::BoundingBox box = ship->GetBB(Core::MeshType::Default, true);
    typeRecord->SetHeight(std::fabs(box.max.y));
    typeRecord->SetDraught(std::fabs(box.min.y));
    typeRecord->SetWidth(box.max.x - box.min.x);
    typeRecord->SetLength(box.max.z - box.min.z);
}

int AIAgentVessel::Export(int serializerFlag, std::string& output, int depth) {
    // The int flag is cast to the serializer's enum; Import below does the same.
    return _stateSerializer.Export(static_cast<CustomEnums::SerializerFlag>(serializerFlag), output, depth);
}

int AIAgentVessel::Import(int serializerFlag, std::string& input) {
    return _stateSerializer.Import(static_cast<CustomEnums::SerializerFlag>(serializerFlag), input);
}

void AIAgentVessel::PreUpdate(float dt) {
    if (control && doPreUpdate) {
        control->PreUpdate(dt);
    }
    // Runs whether or not control's pre-update is enabled.
    CancelOrdersWhenWrecked();
}

// Stops a heavily damaged vessel through its command handler. It issues Stop only when the current
// command is something else, so Stop is not repeated every frame.
void AIAgentVessel::CancelOrdersWhenWrecked() {
    if (control && control->damage > VesselControl::kHeavyDamage && _pathFollower && commandHandler &&
        commandHandler->GetCurrentCommand() != CommandHandler::Command::Stop) {
        commandHandler->Stop();
    }
}

bool AIAgentVessel::Update(float /*dt*/) {
    // The trail is recorded before the part checks, so positions are kept even when the update
    // below returns early.
    if (keepDebugTrail && control) {
        if (_debugTrail.size() == kMaxDebugTrail) {
            _debugTrail.erase(_debugTrail.begin());
        }
        _debugTrail.push_back(control->position);
    }
    // False means nothing else ran this frame: no nav mesh correction, no decision and no event.
    // The steps below rely on these parts being present.
    if (!control || !commandHandler || !helm || !_pathFollower || !doUpdate) {
        return false;
    }
    KeepOnNavMesh();
    control->ApplyAction(Decide());
    if (throwAutopilotEvents) {
        // CheckAutopilot returns only its first finding, so at most one event is thrown per frame.
        const int warning = CheckAutopilot();
        if (warning != kNoEvent) {
            ThrowEvent(static_cast<CustomEnums::AIEventType>(warning));
        }
    }
    return true;
}

// When the nav mesh check is on and the ship exists, moves it back onto the mesh. Any containment
// result other than 1 counts as off the mesh, and both the control position and the ship take the
// corrected point. Control is non-null here because Update checked it first.
void AIAgentVessel::KeepOnNavMesh() {
    const Core::NavMesh* navMesh = GetAIMain() ? GetAIMain()->GetNavMesh() : nullptr;
    if (!doInNavMeshCheck || !ship || !navMesh) {
        return;
    }
    Vec3 corrected;
    if (navMesh->ContainsObject(ship->GetRawPos(), Core::NavMesh::kContainCorrect, corrected) != 1) {
        control->position = corrected;
        ship->SetPos(OrloMathLib::Vec3d(corrected));
    }
}

// The follower tracks the way made and the path follower and command handler update before the
// action is chosen, and finished behaviours are removed before the helm solves. A direct action
// from the command handler comes first. The helm solves only with a current goal and no close
// player vessel; otherwise the helm is given a stop action.
HelmAction AIAgentVessel::Decide() {
    if (VesselPathFollower* follower = GetVesselPathFollower()) {
        follower->WatchWayMade();
    }
    _pathFollower->Update();
    commandHandler->Update();
    helm->RemoveFinishedBehaviours();
    if (commandHandler->HasDirectAction()) {
        helm->SetAction(commandHandler->GetAction());
    } else if (HasCurrentGoal() && PassesPlayerContactTest()) {
        helm->Solve();
    } else {
        // No decision: hold course and stop.
        helm->SetAction(HelmAction{0.0f, 0.0f, kLowestScore});
    }
    return helm->GetAction();
}

// Only whether a node exists matters; the node itself is discarded.
bool AIAgentVessel::HasCurrentGoal() const {
    Vec3 node;
    return GetCurrentPathNode(node);
}

void AIAgentVessel::PostUpdate(float dt) {
    if (control && doPostUpdate) {
        control->PostUpdate(dt);
    }
}

// While touchedPlayer is set, the helm does not solve as long as any player-driven vessel's hull
// is closer than playerCollisionSailDistance. Once none is that close, the flag is cleared. The
// flag also clears at once when there is no vessel main or no control. Every agent of the main is
// cast to AIAgentVessel.
bool AIAgentVessel::PassesPlayerContactTest() {
    if (!touchedPlayer) {
        return true;
    }
    const AIMainVessels* main = GetVesselMain();
    if (main && control) {
        for (unsigned i = 0; i < main->GetAgentsCount(); ++i) {
            const auto* other = static_cast<const AIAgentVessel*>(main->AtAgent(i));
            if (other == this || !other->IsPlayerDriven() || !other->control) {
                continue;
            }
            if (SmallestCornerDistance(control->hullBox, other->control->hullBox) <
                playerCollisionSailDistance) {
                return false;
            }
        }
    }
    touchedPlayer = false;
    return true;
}

// Returns the first warning found, in this order: an encounter partner too close, the measured
// nearest vessel, the measured nearest shore, then reaching the last goal. For example, lengths 40
// and 60 give a limit of 120, so a corner distance of 100 warns of a vessel collision.
int AIAgentVessel::CheckAutopilot() const {
    if (control && typeRecord) {
        std::vector<AIAgentVessel*> partners;
        GetEncounterPartners(partners);
        for (const AIAgentVessel* partner : partners) {
            if (!partner->control || !partner->typeRecord) {
                continue;
            }
            const float longer = std::max(typeRecord->GetLength(), partner->typeRecord->GetLength());
            // Warn while the hulls are closer than twice the longer length.
            if (SmallestCornerDistance(control->hullBox, partner->control->hullBox) < 2.0f * longer) {
                return static_cast<int>(CustomEnums::AIEventType::Autopilot_OtherVesselCollision);
            }
        }
    }
    // These maximum values are only compared when MeasureEnvironment has filled them in.
    float nearestVessel = std::numeric_limits<float>::max();
    float nearestShore = std::numeric_limits<float>::max();
    if (MeasureEnvironment(nearestVessel, nearestShore)) {
        if (nearestVessel < autopilotMinVesselDistance) {
            return static_cast<int>(CustomEnums::AIEventType::Autopilot_OtherVesselCollision);
        }
        if (nearestShore < autopilotMinShoreDistance) {
            return static_cast<int>(CustomEnums::AIEventType::Autopilot_EnvironmentCollision);
        }
    }
    if (HasReachedLastGoal()) {
        return static_cast<int>(CustomEnums::AIEventType::PathFollower_LastGoalReached);
    }
    return kNoEvent;
}

// Reads the nearest vessel and shore distances from the helm's first environment avoidance
// behaviour. When there is none, or its test points are empty, it builds a temporary one instead.
// False only without control or type record.
bool AIAgentVessel::MeasureEnvironment(float& nearestVessel, float& nearestShore) const {
    if (!control || !typeRecord) {
        return false;
    }
    const EnvironmentAvoidanceBehavior* measured = nullptr;
    if (helm) {
        for (const auto& behaviour : helm->GetBehaviours()) {
            if (const auto* avoidance = dynamic_cast<const EnvironmentAvoidanceBehavior*>(behaviour.get())) {
                measured = avoidance;
                break;
            }
        }
    }
    // Without one of its own the helm lends a temporary one, its fan built before it is read.
    auto* self = const_cast<AIAgentVessel*>(this);
    std::unique_ptr<EnvironmentAvoidanceBehavior> temporary;
    if (measured == nullptr || measured->GetTestPoints().empty()) {
        temporary = std::make_unique<EnvironmentAvoidanceBehavior>(self, self);
        temporary->ComputePieces();
        measured = temporary.get();
    }
    // Both values are copied out here, before the temporary behaviour is destroyed at return.
    nearestVessel = measured->GetClosestVessel();
    nearestShore = measured->GetClosestShore();
    return true;
}

bool AIAgentVessel::HasReachedLastGoal() const {
    const VesselPathFollower* follower = GetVesselPathFollower();
    return follower != nullptr && follower->IsLastGoalReached();
}

// False when there is no follower or no current node; the node is left untouched in that case.
bool AIAgentVessel::GetCurrentPathNode(Vec3& node) const {
    const VesselPathFollower* follower = GetVesselPathFollower();
    const AdjustedNode* waypoint = follower != nullptr ? follower->GetCurrentNode() : nullptr;
    if (waypoint == nullptr) {
        return false;
    }
    node = waypoint->targetPoint;
    return true;
}

void AIAgentVessel::GetEncounterPartners(std::vector<AIAgentVessel*>& partners) const {
    if (const AIMainVessels* main = GetVesselMain()) {
        // Without a vessel main the list is left as the caller passed it.
        main->GetEncounterPartners(this, partners);
    }
}

// Cleared first. This agent and partners lacking control or a type record are skipped.
void AIAgentVessel::GetPartnerHulls(std::vector<PartnerHull>& hulls) const {
    hulls.clear();
    std::vector<AIAgentVessel*> partners;
    GetEncounterPartners(partners);
    for (const AIAgentVessel* partner : partners) {
        if (partner != this && partner->control && partner->typeRecord) {
            hulls.push_back(
                {partner->control->hullBox, partner->control->position, partner->IsPlayerDriven()});
        }
    }
}

const CommandedVessel* AIAgentVessel::FindVesselOf(Core::I3DObject* object) const {
    const AIMainVessels* main = GetVesselMain();
    // Null when there is no vessel main, the object is null, or its agent is not a vessel.
    return main && object ? dynamic_cast<const AIAgentVessel*>(main->GetAgentBy3DObject(object)) : nullptr;
}

Core::Scenario* AIAgentVessel::GetScenario() const {
    const AIMainVessels* main = GetVesselMain();
    return main ? main->GetScenario() : nullptr;
}

std::unique_ptr<SpeedCommandBehavior> AIAgentVessel::NewSpeedCommandBehavior(float speed) {
    return std::make_unique<SpeedCommandBehavior>(this, speed);
}

// The level becomes kFullDetail as soon as any area with at least that priority contains the
// vessel, and the loop stops there; otherwise it is 0. Behaviours are switched only when the level
// changes.
void AIAgentVessel::UpdateLOD() {
    if (!doLODCheck || !control || !typeRecord) {
        return;
    }
    int level = 0;
    if (const AIMainVessels* main = GetVesselMain()) {
        for (unsigned i = 0; i < main->GetPriorityAreasCount() && level == 0; ++i) {
            const PriorityArea* area = main->AtPriorityArea(i);
            if (area->priority >= kFullDetail && IsInPriorityArea(*area)) {
                level = kFullDetail;
            }
        }
    }
    if (level != lodLevel) {
        SetBehavioursForDetail(level);
        lodLevel = level;
    }
}

// Reach is the area radius plus the vessel radius. For a static mesh, its box is grown by reach in
// x and z and tested against the hull box; any other object uses horizontal distance. For example,
// radius 50 plus vessel radius 10 puts the vessel inside when it is closer than 60.
bool AIAgentVessel::IsInPriorityArea(const PriorityArea& area) const {
    const float reach = area.radius + typeRecord->GetRadius();
    if (const auto* entity = dynamic_cast<const Core::StaticMeshEntity*>(area.object)) {
        const Core::BoundingBox box = entity->GetBoundingBox();
        return BoxesOverlap(control->hullBox, AxisAlignedBox(box.min.x - reach, box.min.z - reach,
                                                             box.max.x + reach, box.max.z + reach));
    }
    return HorizontalDistance(control->position, area.object->GetRealPos().ToVec3()) < reach;
}

void AIAgentVessel::SetBehavioursForDetail(int level) {
    if (!helm) {
        return;
    }
    // Any non-zero level turns the behaviours back on.
    if (level != 0) {
        helm->SetBehavioursEnabled(true, false);
        return;
    }
    // Only the goal behaviour runs.
    helm->SetBehavioursEnabled(false, false);
    helm->SetBehavioursEnabled(true, true);
}

Vec3 AIAgentVessel::GetPosition() const {
    // The getters below return zero or empty values when the part they read is absent.
    return control ? control->position : Vec3{};
}

Vec3 AIAgentVessel::GetForward() const {
    return control ? control->direction : Vec3{};
}

Vec3 AIAgentVessel::GetSide() const {
    return control ? control->side : Vec3{};
}

float AIAgentVessel::GetSpeed() const {
    return control ? control->speed : 0.0f;
}

float AIAgentVessel::GetYaw() const {
    return control ? control->yaw : 0.0f;
}

float AIAgentVessel::GetTargetYaw() const {
    return control ? control->targetYaw : 0.0f;
}

float AIAgentVessel::GetMaxSpeed() const {
    return typeRecord ? typeRecord->GetPhysicsModel()->GetMaxSpeed() : 0.0f;
}

float AIAgentVessel::GetPreferredSpeed() const {
    return typeRecord ? typeRecord->GetPhysicsModel()->GetPreferredSpeed() : 0.0f;
}

float AIAgentVessel::GetSpeedForTurnRate(float turnRate) const {
    return typeRecord ? typeRecord->GetPhysicsModel()->GetSpeedForTurnRate(turnRate) : 0.0f;
}

float AIAgentVessel::GetTurnDiameter(float speed) const {
    return typeRecord ? typeRecord->GetPhysicsModel()->GetTurnDiameter(speed) : 0.0f;
}

bool AIAgentVessel::GetConfigurationBool(int key) const {
    // Without a configuration every key reads as an unregistered one would.
    return configuration ? configuration->GetBool(key) : true;
}

float AIAgentVessel::GetConfigurationFloat(int key) const {
    return configuration ? configuration->GetFloat(key) : 0.0f;
}

const WaypointQueue* AIAgentVessel::GetWaypointQueue() const {
    return GetVesselPathFollower();
}

float AIAgentVessel::GetPathWidth() const {
    const VesselPathFollower* follower = GetVesselPathFollower();
    return follower != nullptr ? follower->GetNarrowestGateWidth() : std::numeric_limits<float>::max();
}

Vec3 AIAgentVessel::GetHeading() const {
    return control ? control->direction : Vec3{};
}

float AIAgentVessel::GetVesselWidth() const {
    return typeRecord ? typeRecord->GetWidth() : 0.0f;
}

float AIAgentVessel::GetVesselHeight() const {
    // Unlike the other sizes, a missing type record gives -1 here.
    return typeRecord ? typeRecord->GetHeight() : -1.0f;
}

float AIAgentVessel::GetVesselDraught() const {
    return typeRecord ? typeRecord->GetDraught() : 0.0f;
}

float AIAgentVessel::GetVesselLength() const {
    return typeRecord ? typeRecord->GetLength() : 0.0f;
}

// Uses the larger of the current and preferred speeds, so a slow or stopped vessel gets the radius
// it turns with at preferred speed. A diameter of 200 gives 100.
float AIAgentVessel::GetTurningRadius() const {
    if (!typeRecord) {
        return 0.0f;
    }
    const PhysicsModel* model = typeRecord->GetPhysicsModel();
    const float speed = std::max(control ? control->speed : 0.0f, model->GetPreferredSpeed());
    return 0.5f * model->GetTurnDiameter(speed);
}

// A full turn of 2π divided by the turn rate at the same speed as above; a rate of 0.1 gives about
// 62.8, and a zero rate gives 0.
float AIAgentVessel::GetFullTurnSeconds() const {
    if (!typeRecord) {
        return 0.0f;
    }
    const PhysicsModel* model = typeRecord->GetPhysicsModel();
    const float speed = std::max(control ? control->speed : 0.0f, model->GetPreferredSpeed());
    const float rate = model->GetTurnRate(speed);
    return rate > 0.0f ? 2.0f * HorizontalGeometry::kPi / rate : 0.0f;
}

// -1 unless the current command is FollowObject. Otherwise it is half of both lengths plus the
// follow distance: own length 30, leader 50 and follow distance 20 give 0.5 × 80 + 20 = 60. A
// missing leader counts as length 0.
float AIAgentVessel::GetStopShortOfGoal() const {
    if (!commandHandler || commandHandler->GetCurrentCommand() != CommandHandler::Command::FollowObject) {
        return -1.0f;
    }
    // The goal is the followed object's place: stop clear of its hull rather than on it.
    const CommandedVessel* leader = commandHandler->GetHelperAgent();
    const float leaderLength =
        leader != nullptr && leader->GetTypeRecord() != nullptr ? leader->GetTypeRecord()->GetLength() : 0.0f;
    return 0.5f * (GetVesselLength() + leaderLength) + commandHandler->GetFollowReachedBoundingBoxDistance();
}

// Moves both the steered object and the agent's own object; without control both entries are
// _object, so it is set twice.
void AIAgentVessel::PlaceAt(const Vec3& position) {
    Core::I3DObject* steered = control ? control->steeredObject : _object;
    if (control) {
        control->position = position;
    }
    for (Core::I3DObject* object : {steered, _object}) {
        if (object != nullptr) {
            object->SetPos(OrloMathLib::Vec3d(position));
        }
    }
}

// Rotates both objects about the up axis by -yaw; the control's yaw fields are not changed.
void AIAgentVessel::SetObjectYaw(float yaw) {
    Core::I3DObject* steered = control ? control->steeredObject : _object;
    for (Core::I3DObject* object : {steered, _object}) {
        if (object != nullptr) {
            object->SetRot(OrloMathLib::Matrix::RotationAxis({0.0f, 1.0f, 0.0f}, -yaw));
        }
    }
}

void AIAgentVessel::StopVessel() {
    // Only the current speed is zeroed.
    if (control) {
        control->speed = 0.0f;
    }
}

std::unique_ptr<Behavior> AIAgentVessel::TakeNewSpeedCommandBehavior() {
    // Null without a command handler.
    return commandHandler ? commandHandler->EnsureSpeedBehavior() : nullptr;
}

float AIAgentVessel::GetRADSize() const {
    return typeRecord ? typeRecord->GetVolume() : 0.0f;
}

std::string AIAgentVessel::GetDebugDescription() const {
    std::string text;
    // Shows id -1 when there is no configuration.
    AppendFormatted(text, "Agent Configuration %i:", configuration ? configuration->GetId() : -1);
    if (configuration) {
        text += configuration->GetName();
    }
    if (typeRecord) {
        text += "\nVesselType:";
        AppendFormatted(text, "\n Size: l%.1lf x w%.1lf x d%.1lf x h%.1lf", double{typeRecord->GetLength()},
                        double{typeRecord->GetWidth()}, double{typeRecord->GetDraught()},
                        double{typeRecord->GetHeight()});
        text += "\n VesselClass:";
        text += typeRecord->GetVesselClassText();
        if (const auto* model =
                dynamic_cast<const PeakInterpolationPhysicsModel*>(typeRecord->GetPhysicsModel())) {
            const float speed = control ? control->speed : 0.0f;
            text += "\nPhysicsModel:";
            AppendFormatted(text, "\n MaxSp %.1lf, PrefSp %.1lf, MaxAcc %.2lf, MaxDec %.2lf",
                            double{model->maxSpeed}, double{model->preferredSpeed},
                            double{model->maxAcceleration}, double{model->maxDeceleration});
            AppendFormatted(text, "\n PeakSp %.1lf, RotNoSp %.2lf, RotPeak %.2lf, RotMaxSp %.2lf",
                            double{model->peakSpeed}, double{model->turnRateAtRest},
                            double{model->turnRateAtPeak}, double{model->turnRateAtMaxSpeed});
            AppendFormatted(text, "\n Radius %.1lf, MaxRot %.1lf", double{model->GetTurnDiameter(speed)},
                            double{model->GetTurnRate(speed)});
        }
    }
    if (commandHandler) {
        text += "\nCommandHandler:\n Current Command:";
        text += commandHandler->GetCommandName();
    }
    if (helm) {
        text += helm->GetDescription();
    }
    if (const VesselPathFollower* follower = GetVesselPathFollower()) {
        text += "\nPathFollower:";
        text += "\n State:";
        text += PathFollower::GetStateName(follower->GetState());
        text += "\n Mode:";
        text += PathFollower::GetModeText(follower->GetMode());
        AppendFormatted(text, "\n Path width: %.3lf", double{follower->GetNarrowestGateWidth()});
        AppendFormatted(text, "\n Global goal: %i of %i", static_cast<int>(follower->GetGoalIndex()) + 1,
                        static_cast<int>(follower->GetGlobalGoals().size()));
    }
    if (control) {
        text += "\nVesselControl:";
        AppendFormatted(text, "\n Location: %.1lf, %.1lf, %.1lf", double{control->position.x},
                        double{control->position.y}, double{control->position.z});
        AppendFormatted(text, "\n Yaw: %.2lf TargetYaw: %.2lf", double{control->yaw},
                        double{control->targetYaw});
        AppendFormatted(text, "\n Speed: %.2lf TargetSpeed: %.2lf", double{control->speed},
                        double{control->targetSpeed});
        AppendFormatted(text, "\n Damage: %.2lf DamageFactor: %.2lf", double{control->damage},
                        double{control->damageFactor});
        text +=
            control->steeredObject != _object ? "\n Using target object of ship" : "\n Using object itself";
    }
    // The encounter lines appear only when the vessel main has an encounter table.
    if (const AIMainVessels* main = GetVesselMain(); main && main->GetEncounterTable()) {
        text += main->GetEncounterTable()->DescribeEncountersOf(this);
        text += "\n";
    }
    // Any non-zero level is reported as full update.
    text += lodLevel != 0 ? "\nCurrent LOD: Scheduled Full Update" : "\nCurrent LOD: Only Goal Behavior";
    return text;
}

VesselGeometry::BoxCorners AIAgentVessel::GetHullBox() const {
    return control ? control->hullBox : VesselGeometry::BoxCorners{};
}

float AIAgentVessel::GetLength() const {
    return typeRecord ? typeRecord->GetLength() : 0.0f;
}

int AIAgentVessel::GetVesselClass() const {
    // Power-driven when there is no type record.
    return typeRecord ? typeRecord->GetVesselClass() : CustomEnums::PowerDriven;
}

float AIAgentVessel::GetMaxDeceleration() const {
    return typeRecord ? typeRecord->GetPhysicsModel()->GetMaxDeceleration() : 0.0f;
}

float AIAgentVessel::GetTurnRate(float speed) const {
    return typeRecord ? typeRecord->GetPhysicsModel()->GetTurnRate(speed) : 0.0f;
}

bool AIAgentVessel::IsPathFollowerIdle() const {
    return _pathFollower != nullptr && _pathFollower->GetState() == PathFollower::kIdle;
}

// Returns the helper object only for commands aimed at an object: face, follow, approach or
// abandon; otherwise null.
const Core::I3DObject* AIAgentVessel::GetCommandObject() const {
    if (!commandHandler) {
        return nullptr;
    }
    using Command = CommandHandler::Command;
    const Command command = commandHandler->GetCurrentCommand();
    const bool aimed = command == Command::FaceObject || command == Command::FollowObject ||
                       command == Command::ApproachObject || command == Command::AbandonObject;
    return aimed ? commandHandler->GetHelperObject() : nullptr;
}

bool AIAgentVessel::IsPlayer() const {
    // Identifies the player by configuration name alone; false without a configuration.
    return configuration && configuration->GetName() == "Player";
}

void AIAgentVessel::AddHelmBehavior(std::unique_ptr<Behavior> behavior) {
    // Dropped without a helm.
    if (helm) {
        helm->AddBehaviour(std::move(behavior));
    }
}

// Adds each node's leg to a running distance and keeps the narrowest cross-section among nodes
// whose running distance lies between offset and offset + lookAhead. With legs 10, 10 and 10,
// offset 15 and lookAhead 10, only the node at 20 counts; the walk stops at 30. When no node falls
// in the stretch, the result is true with the maximum float width.
bool AIAgentVessel::GetFreeWidthAhead(float offset, float lookAhead, float& width) const {
    const VesselPathFollower* follower = GetVesselPathFollower();
    if (follower == nullptr) {
        return false;
    }
    // The narrowest cross-section of the waypoints whose distance along the queue falls in the stretch.
    width = std::numeric_limits<float>::max();
    float along = 0.0f;
    for (const AdjustedNode& node : follower->GetAdjustedNodes()) {
        along += node.leg;
        if (along > offset + lookAhead) {
            break;
        }
        if (along >= offset) {
            width = std::min(width, HorizontalDistance(node.crossSection.endOne, node.crossSection.endTwo));
        }
    }
    return true;
}

const Core::NavMesh* AIAgentVessel::GetNavMesh() const {
    return GetAIMain() ? GetAIMain()->GetNavMesh() : nullptr;
}

const Core::NavPolygon* AIAgentVessel::GetPathPolygon() const {
    // Null when there is no path follower.
    return _pathFollower != nullptr ? _pathFollower->GetStartPolygon() : nullptr;
}
