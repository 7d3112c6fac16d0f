/*
 * Keeps a vessel agent's current order and turns it into either a direct helm action or a mode in
 * which the path follower and helm decide. Each order method first drops object references and
 * releases the speed-command behaviour, then pauses or resumes the path follower and records the
 * command number. For object orders, Update checks each full update whether the hull has reached
 * the target area and re-plans a single-goal path when the target has moved far enough;
 * HasDirectAction and GetAction then read the same flag and helper point. Export and Import store
 * the order through serializer chunks bound to the fields, with objects written as scenario entity
 * ids.
 */
#include "aimain/vessels/CommandHandler.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>

#include "Core/ErrorLog.h"
#include "Core/I3DObject.h"
#include "Core/Scenario.h"
#include "Core/ScenarioSupport.h"
#include "Core/StaticMeshEntity.h"
#include "CustomEnums/PathFollowMode.h"
#include "aimain/PathFollower.h"
#include "aimain/vessels/AgentConfiguration.h"
#include "aimain/vessels/CommandedVessel.h"
#include "aimain/vessels/VesselAgentConfigurationManager.h"
#include "aimain/vessels/VesselControl.h"
#include "aimain/vessels/VesselPathFollower.h"
#include "aimain/vessels/VesselType.h"
#include "aimain/vessels/helm/SpeedCommandBehavior.h"
#include "coreframework/serializer/TDataChunkPtr.h"
#include "coreframework/serializer/TDataChunkValue.h"

using CoreFramework::DataChunk;
using OrloMathLib::Vec3;
using namespace VesselGeometry;

namespace {

// Written by Export and recognised by OnImportUnknownChunk, so both see the same key.
constexpr const char* kIgnoreObjectKey = "IgnoreObjectID";
/// Inside the target area the circle around the target grows by this factor, so that a vessel
/// just inside does not drop out again at once.
constexpr float kInsideAreaScale = 1.1f;
/// "Abandon Object" runs at this speed while still closer than its own length.
constexpr float kAbandonCloseSpeed = 0.5f;
/// Points closer than this give no direction to turn to.
constexpr float kNoDirectionDistance = 1e-4f;

// Drops the height, so the distances and directions in this file are taken in the horizontal
// plane.
Vec3 Flat(const Vec3& point) {
    return {point.x, 0.0f, point.z};
}

/// Horizontal distance from a point to the segment a-b.
float DistanceToSegment(const Vec3& point, const Vec3& a, const Vec3& b) {
    const Vec3 segment = Flat(b - a);
    const Vec3 offset = Flat(point - a);
    const float lengthSq = segment.LengthSq();
    // The projection onto the segment, clamped to its ends; a zero-length segment measures to a.
    // Example: a=(0,0,0), b=(10,0,0), point (5,0,3) gives t=0.5 and distance 3; point (-4,0,3)
    // clamps t to 0 and gives 5.
    const float t = lengthSq > 0.0f ? std::clamp(offset.Dot(segment) / lengthSq, 0.0f, 1.0f) : 0.0f;
    return (offset - segment * t).Length();
}

/// True when the convex box and the horizontal circle overlap.
bool BoxTouchesCircle(const BoxCorners& box, const Vec3& centre, float radius) {
    bool inside = true;
    float firstSign = 0.0f;
    for (std::size_t i = 0; i < box.size(); ++i) {
        const Vec3& a = box[i];
        const Vec3& b = box[(i + 1) % box.size()];
        // An edge within the radius is enough; a circle lying wholly inside the box touches no
        // edge and is caught by the sign test below.
        if (DistanceToSegment(centre, a, b) <= radius) {
            return true;
        }
        // The sign of this 2D cross product tells which side of edge a-b the centre lies on; mixed
        // signs over the edges mean the centre is outside the box.
        const float cross = (b.x - a.x) * (centre.z - a.z) - (b.z - a.z) * (centre.x - a.x);
        // The first nonzero sign becomes the reference; a zero cross is replaced by the next
        // edge's value.
        if (firstSign == 0.0f) {
            firstSign = cross;
        } else if (cross * firstSign < 0.0f) {
            inside = false;
        }
    }
    return inside;
}

/// A whole decimal number, nothing else; false for anything else.
bool ParseId(const std::string& text, int& id) {
    if (text.empty()) {
        return false;
    }
    errno = 0;
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    // Rejects overflow (errno), text with no digits, trailing characters such as "4x", and values
    // outside int; "42" gives 42 and "-7" gives -7.
    if (errno != 0 || end == text.c_str() || *end != '\0' || value < INT_MIN || value > INT_MAX) {
        return false;
    }
    id = static_cast<int>(value);
    return true;
}

}  // namespace

const char* CommandHandler::GetCommandName(Command command) {
    switch (command) {
        case Command::ApplySpeed:
            return "Apply (full) speed";
        case Command::FollowPath:
            return "Follow Path";
        case Command::FacePoint:
            return "Face Point";
        case Command::FaceObject:
            return "Face Object";
        case Command::FollowObject:
            return "Follow Object";
        case Command::ApproachObject:
            return "Approach Object";
        case Command::AbandonObject:
            return "Abandon Object";
        // Stop and any number outside the enum.
        default:
            return "Stop";
    }
}

CommandHandler::CommandHandler(CommandedVessel* owner)
    : TSerializerProxy("CommandHandler"),
      agent(owner),
      hasSpeedCommandBehavior(true),
      followRepathfindRatio(0.3f),
      followReachedBoundingBoxDistance(0.0f) {
    // The defaults in the initialiser list remain only for an agent without configuration.
    if (const AgentConfiguration* configuration = agent->GetConfiguration()) {
        hasSpeedCommandBehavior = configuration->GetBool(VesselKey::HasSpeedCommandBehavior);
        followRepathfindRatio = configuration->GetFloat(VesselKey::FollowRepathfindRatio);
        followReachedBoundingBoxDistance =
            configuration->GetFloat(VesselKey::FollowReachedBoundingBoxDistance);
    }
    // Last step, after the fields the chunks point to are set up.
    RegisterSerializedState();
}

CommandHandler::~CommandHandler() = default;

void CommandHandler::RegisterSerializedState() {
    using CoreFramework::TDataChunkPtr;
    CoreFramework::Serializer* serializer = GetSerializer();
    // The defaults given to the chunks equal the members' initial values.
    const Vec3 unset{kUnsetPoint, kUnsetPoint, kUnsetPoint};
    chunks.emplace_back(
        new TDataChunkPtr<Vec3>("HelperPoint", &helperPoint, unset, DataChunk::kFlagAlwaysWrite));
    chunks.emplace_back(
        new TDataChunkPtr<float>("HelperFloating", &helperFloating, 1.0f, DataChunk::kFlagAlwaysWrite));
    chunks.emplace_back(
        new TDataChunkPtr<bool>("HelperBooleanOne", &helperBooleanOne, false, DataChunk::kFlagAlwaysWrite));
    chunks.emplace_back(
        new TDataChunkPtr<bool>("HelperBooleanTwo", &helperBooleanTwo, false, DataChunk::kFlagAlwaysWrite));
    chunks.emplace_back(
        new TDataChunkPtr<int>("HelperObjectID", &helperObjectId, -1, DataChunk::kFlagAlwaysWrite));
    chunks.emplace_back(new TDataChunkPtr<int>("CurrentCommand", &currentCommand,
                                               static_cast<int>(Command::Stop), DataChunk::kFlagAlwaysWrite));
    // The serializer gets raw pointers; the chunks vector keeps the chunks alive as long as the
    // handler.
    for (const auto& chunk : chunks) {
        serializer->AddAttribute(chunk.get());
    }
}

bool CommandHandler::IsObjectCommand(Command command) {
    return command == Command::FollowObject || command == Command::ApproachObject ||
           command == Command::AbandonObject;
}

bool CommandHandler::IsHelperPointSet() const {
    const auto isMarker = [this](float marker) {
        return helperPoint.x == marker && helperPoint.y == marker && helperPoint.z == marker;
    };
    // Both markers count as no point: the unset value and the object-order start value.
    return !isMarker(kUnsetPoint) && !isMarker(kObjectCommandStartPoint);
}

PathFollower* CommandHandler::GetPathFollower() const {
    return agent->GetPathFollower();
}

// ---- Orders ----

void CommandHandler::BeginOrder() {
    // Every object reference is cleared, the ignore object included, so SetIgnoreObject has to be
    // called after the order it belongs to.
    helperObject = nullptr;
    helperAgent = nullptr;
    ignoreObject = nullptr;
    if (speedBehavior) {
        // The helm deletes it at its next preparation.
        speedBehavior->SetFinished(true);
        // Dropping the pointer lets EnsureSpeedBehavior create a fresh behaviour for the next
        // speed order.
        speedBehavior = nullptr;
    }
}

void CommandHandler::PausePath() {
    PathFollower* follower = GetPathFollower();
    // Pausing a paused follower would overwrite the state it is to resume.
    if (follower && follower->GetState() != PathFollower::kStart) {
        follower->SetState(PathFollower::kStart);
    }
}

void CommandHandler::ResumePausedPath() {
    PathFollower* follower = GetPathFollower();
    if (follower && follower->GetState() == PathFollower::kStart) {
        // Leaving "Start" records it as the previous state, which is 0.
        follower->SetState(follower->GetPreviousState());
    }
}

void CommandHandler::Stop() {
    BeginOrder();
    PausePath();
    SetCurrentCommand(Command::Stop);
}

void CommandHandler::FollowPath(bool takeYaw) {
    BeginOrder();
    if (PathFollower* follower = GetPathFollower()) {
        const int mode = follower->GetMode();
        const bool cyclic = mode == static_cast<int>(CustomEnums::PathFollowMode::Patrol) ||
                            mode == static_cast<int>(CustomEnums::PathFollowMode::BackAndForth) ||
                            mode == static_cast<int>(CustomEnums::PathFollowMode::Circle);
        // A patrol, back-and-forth or circle path with fewer than two goals is put into Start
        // before the path is started.
        if (cyclic && follower->GetGlobalGoals().size() < 2) {
            PausePath();
        }
        follower->StartPath(0, nullptr);
        if (takeYaw) {
            if (auto* vesselFollower = dynamic_cast<VesselPathFollower*>(follower)) {
                // The x component of the object's yaw-pitch-roll becomes the first goal's yaw.
                vesselFollower->SetFirstGoalYaw(agent->GetVesselObject()->GetRotYPR().x);
            }
        }
    }
    SetCurrentCommand(Command::FollowPath);
}

void CommandHandler::ResumePath() {
    BeginOrder();
    ResumePausedPath();
    SetCurrentCommand(Command::FollowPath);
}

void CommandHandler::ApplyFullSpeed() {
    const PhysicsModel* model = agent->GetTypeRecord() ? agent->GetTypeRecord()->GetPhysicsModel() : nullptr;
    // Without a physics model the last stored speed is used again.
    ApplySpeed(model ? model->GetMaxSpeed() : helperFloating);
}

void CommandHandler::ApplySpeed(float speed) {
    BeginOrder();
    ResumePausedPath();
    SetCurrentCommand(Command::ApplySpeed);
    // Read by EnsureSpeedBehavior when the helm next asks for a speed behaviour.
    helperFloating = speed;
}

void CommandHandler::FacePoint(float x, float /*y*/, float z) {
    BeginOrder();
    PausePath();
    SetCurrentCommand(Command::FacePoint);
    // The height is dropped, as FaceAction works in the horizontal plane.
    helperPoint = {x, 0.0f, z};
}

void CommandHandler::FaceObject(Core::I3DObject* object) {
    BeginOrder();
    PausePath();
    helperObject = object;
    SetCurrentCommand(Command::FaceObject);
}

void CommandHandler::TakeObjectOrder(Core::I3DObject* object, Command command) {
    BeginOrder();
    helperObject = object;
    SetCurrentCommand(command);
    // The start marker keeps IsHelperPointSet false, so the first ReplanTowards of this order
    // always plans a path.
    helperPoint = {kObjectCommandStartPoint, kObjectCommandStartPoint, kObjectCommandStartPoint};
    helperBooleanOne = false;
    // helperBooleanTwo is recomputed by Update as the in-area result.
    helperBooleanTwo = false;
    // Null when the object belongs to no vessel agent; the target-area test then uses the object's
    // box or a circle instead.
    helperAgent = agent->FindVesselOf(object);
}

void CommandHandler::FollowObject(Core::I3DObject* object) {
    TakeObjectOrder(object, Command::FollowObject);
}

void CommandHandler::ApproachObject(Core::I3DObject* object) {
    TakeObjectOrder(object, Command::ApproachObject);
}

void CommandHandler::AbandonObject(Core::I3DObject* object) {
    TakeObjectOrder(object, Command::AbandonObject);
}

void CommandHandler::ClearGoals() {
    PausePath();
    if (PathFollower* follower = GetPathFollower()) {
        follower->ClearGoals();
    }
}

void CommandHandler::AddGoal(float x, float y, float z) {
    if (PathFollower* follower = GetPathFollower()) {
        follower->AddGlobalGoal(Vec3{x, y, z});
    }
}

// ---- The helm's side ----

std::unique_ptr<SpeedCommandBehavior> CommandHandler::EnsureSpeedBehavior() {
    // Null unless a speed order is running, no behaviour is held yet and the configuration allows
    // one.
    if (GetCurrentCommand() != Command::ApplySpeed || speedBehavior || !hasSpeedCommandBehavior) {
        return nullptr;
    }
    std::unique_ptr<SpeedCommandBehavior> behaviour = agent->NewSpeedCommandBehavior(helperFloating);
    // Only a raw pointer stays here; ownership goes to the caller.
    speedBehavior = behaviour.get();
    return behaviour;
}

bool CommandHandler::HasDirectAction() const {
    switch (GetCurrentCommand()) {
        case Command::ApplySpeed:
        case Command::FollowPath:
            return false;
        case Command::FollowObject:
        case Command::ApproachObject:
        case Command::AbandonObject:
            // Object orders act directly only while the hull is inside the target area, as found
            // by the last Update.
            return helperBooleanTwo;
        default:
            // Stop, both facing orders and any unknown number.
            return true;
    }
}

float CommandHandler::GetPreferredSpeed() const {
    const PhysicsModel* model = agent->GetTypeRecord() ? agent->GetTypeRecord()->GetPhysicsModel() : nullptr;
    return model ? model->GetPreferredSpeed() : 0.0f;
}

HelmAction CommandHandler::FaceAction(const Vec3& point) const {
    HelmAction action;
    const VesselControl* control = agent->GetControl();
    // Nothing to face (an object order on no object, or stored text without a point): hold and stop.
    if (!control || !IsHelperPointSet()) {
        return action;
    }
    const Vec3 towards = Flat(point - control->position);
    if (towards.Length() > kNoDirectionDistance) {
        // Signed angle from the current heading to the point, with the side vector giving the
        // sign; a point within kNoDirectionDistance leaves the yaw change at its default.
        action.yawChange = SignedAngle(control->direction, control->side, towards.Normalized());
    }
    action.speed = GetPreferredSpeed();
    return action;
}

HelmAction CommandHandler::AbandonAction() const {
    HelmAction action;
    const VesselControl* control = agent->GetControl();
    if (!control || !helperObject) {
        return action;
    }
    const VesselControl* other = helperAgent ? helperAgent->GetControl() : nullptr;
    // The other agent's control position is preferred over the object's own position.
    const Vec3 from = other ? other->position : helperObject->GetRealPos().ToVec3();
    const Vec3 away = Flat(control->position - from);
    if (away.Length() > kNoDirectionDistance) {
        if (other) {
            // The bearing of this vessel as seen from the other, turned into an absolute heading.
            const float bearing = SignedAngle(other->direction, other->side, away.Normalized());
            // Example: the other vessel has yaw 0.5 and sees this one at bearing 1.0, and this
            // vessel has yaw 1.2; the change is WrapAngle(0.5 + 1.0 - 1.2) = 0.3.
            action.yawChange = WrapAngle(other->yaw + bearing - control->yaw);
        } else {
            // Without an agent there is no heading to measure from: turn straight away.
            action.yawChange = SignedAngle(control->direction, control->side, away.Normalized());
        }
    }
    const float length = agent->GetTypeRecord() ? agent->GetTypeRecord()->GetLength() : 0.0f;
    action.speed =
        HorizontalDistance(control->position, from) >= length ? GetPreferredSpeed() : kAbandonCloseSpeed;
    return action;
}

HelmAction CommandHandler::GetAction() {
    switch (GetCurrentCommand()) {
        case Command::FacePoint:
            return FaceAction(helperPoint);
        case Command::FaceObject:
            if (helperObject) {
                // The point follows the object on every call, so a moving object is tracked;
                // without the object the previous point is kept.
                helperPoint = Flat(helperObject->GetRealPos().ToVec3());
            }
            return FaceAction(helperPoint);
        case Command::ApproachObject:
            if (helperAgent && helperAgent->GetControl() && agent->GetControl()) {
                HelmAction action;
                // Keeps station: the other vessel's heading and the other vessel's speed.
                action.yawChange = WrapAngle(helperAgent->GetControl()->yaw - agent->GetControl()->yaw);
                action.speed = helperAgent->GetControl()->speed;
                return action;
            }
            // Without both control states the default action is returned.
            return HelmAction{};
        case Command::AbandonObject:
            return AbandonAction();
        default:
            return HelmAction{};
    }
}

// ---- Object orders ----

bool CommandHandler::IsInTargetArea(const Vec3& target) const {
    const VesselControl* control = agent->GetControl();
    if (helperAgent && helperAgent->GetControl()) {
        // Against another agent, the hull box is tested against that agent's domain box.
        return BoxesOverlap(control->hullBox, helperAgent->GetControl()->domainBox);
    }
    if (const auto* entity = dynamic_cast<const Core::StaticMeshEntity*>(helperObject)) {
        const Core::BoundingBox box = entity->GetBoundingBox();
        // A static mesh gives an axis-aligned box from its bounding box, with the height dropped.
        return BoxesOverlap(control->hullBox, AxisAlignedBox(box.min.x, box.min.z, box.max.x, box.max.z));
    }
    const float length = agent->GetTypeRecord() ? agent->GetTypeRecord()->GetLength() : 0.0f;
    const PhysicsModel* model = agent->GetTypeRecord() ? agent->GetTypeRecord()->GetPhysicsModel() : nullptr;
    const float turning = model ? model->GetTurnDiameter(control->speed) : 0.0f;
    // Example: length 40 and a turn diameter of 60 at the present speed give 0.5*40 + 60 = 80; a
    // configured distance of 100 would raise the radius to 100.
    const float radius = std::max(0.5f * length + turning, followReachedBoundingBoxDistance);
    const float scale =
        GetCurrentCommand() == Command::AbandonObject || !helperBooleanTwo ? 1.0f : kInsideAreaScale;
    return BoxTouchesCircle(control->hullBox, target, scale * radius);
}

void CommandHandler::Update() {
    // Only object orders that have an object and control state go on; IsInTargetArea and
    // ReplanTowards rely on this control check.
    if (!IsObjectCommand(GetCurrentCommand()) || !helperObject || !agent->GetControl()) {
        return;
    }
    // With both flags set, nothing is re-checked.
    if (helperBooleanOne && helperBooleanTwo) {
        return;
    }
    const Vec3 target = helperObject->GetRealPos().ToVec3();
    helperBooleanTwo = IsInTargetArea(target);
    if (helperBooleanTwo) {
        return;
    }
    // An abandon order outside the area is done: ResumePath goes back to the paused path and,
    // through BeginOrder, drops the object.
    if (GetCurrentCommand() == Command::AbandonObject) {
        ResumePath();
        return;
    }
    // Follow and approach orders outside the area are steered through the path follower towards
    // the target.
    ReplanTowards(target);
}

void CommandHandler::ReplanTowards(const Vec3& target) {
    const float distance = HorizontalDistance(agent->GetControl()->position, target);
    // Example: 200 away with ratio 0.3, the plan is kept until the target has moved more than 60
    // from the last planned point, so a closer vessel re-plans after smaller moves.
    if (IsHelperPointSet() && HorizontalDistance(target, helperPoint) <= followRepathfindRatio * distance) {
        return;
    }
    helperPoint = Flat(target);
    // ClearGoals pauses the follower; StartPath below starts the single new goal.
    ClearGoals();
    AddGoal(helperPoint.x, helperPoint.y, helperPoint.z);
    if (PathFollower* follower = GetPathFollower()) {
        follower->StartPath(0, nullptr);
    }
}

// ---- Objects that go away ----

bool CommandHandler::ForgetObject(const Core::I3DObject* object) {
    // Null or an unrelated object leaves the order as it is.
    if (!object || (helperObject != object && ignoreObject != object)) {
        return false;
    }
    Stop();
    return true;
}

void CommandHandler::ForgetAgent(const CommandedVessel* removed) {
    if (IsObjectCommand(GetCurrentCommand()) && removed &&
        (helperAgent == removed || helperObject == removed->GetVesselObject())) {
        Stop();
        return;
    }
    // For any other order only the reference to the removed agent is dropped.
    if (helperAgent == removed) {
        helperAgent = nullptr;
    }
}

// ---- Stored state ----

int CommandHandler::LookUpScenarioId(Core::I3DObject* object, const char* failureLine) const {
    const Core::Scenario* scenario = agent->GetScenario();
    auto* entity = dynamic_cast<Core::ScenarioSupport*>(object);
    // -1 when there is no scenario or the object is not a scenario entity.
    const int id = scenario && entity ? scenario->GetEntityID(entity) : -1;
    if (id < 0) {
        ERRLOG(failureLine);
    }
    return id;
}

Core::I3DObject* CommandHandler::LookUpScenarioObject(int id, const char* failureLine) const {
    const Core::Scenario* scenario = agent->GetScenario();
    Core::I3DObject* object = scenario ? dynamic_cast<Core::I3DObject*>(scenario->GetEntity(id)) : nullptr;
    if (!object) {
        ERRLOG(failureLine);
    }
    return object;
}

int CommandHandler::Export(CustomEnums::SerializerFlag flag, std::string& output, int depth) {
    // Computed before the export so the HelperObjectID chunk writes the present object, or -1 when
    // there is none.
    helperObjectId = helperObject
                         ? LookUpScenarioId(helperObject,
                                            "AISerialization: Scenario support lookup failed - Helper object")
                         : -1;
    // The ignore object goes into a nested block that exists just for this export.
    CoreFramework::Serializer ignoreBlock;
    CoreFramework::TDataChunkValue<int> ignoreChunk(kIgnoreObjectKey, -1, DataChunk::kFlagAlwaysWrite);
    const int ignoreId =
        ignoreObject ? LookUpScenarioId(ignoreObject,
                                        "AISerialization: Scenario support lookup failed - Ignore object")
                     : -1;
    CoreFramework::Serializer* serializer = GetSerializer();
    // The nested block is attached only when the ignore object has an id.
    if (ignoreId >= 0) {
        ignoreChunk.SetValue(ignoreId);
        ignoreBlock.SetTag("");
        ignoreBlock.AddElement(&ignoreChunk);
        serializer->AddChild(&ignoreBlock);
    }
    const int result = serializer->Serializer::Export(flag, output, depth);
    // Detached again because the block lives only for this call.
    serializer->RemoveChild(&ignoreBlock);
    return result;
}

int CommandHandler::Import(CustomEnums::SerializerFlag flag, std::string& input) {
    // Both are cleared before reading, so values from the present order cannot pass for stored
    // ones.
    const int previousId = helperObjectId;
    Core::I3DObject* previousIgnore = ignoreObject;
    helperObjectId = -1;
    ignoreObject = nullptr;
    const int result = TSerializerProxy::Import(flag, input);
    if (result == CoreFramework::Serializer::kImportTagMissing) {
        // No stored order in the text: the present one stays as it is.
        helperObjectId = previousId;
        ignoreObject = previousIgnore;
        return result;
    }
    // The stored order replaces the present one, references and speed behaviour included.
    Core::I3DObject* importedIgnore = ignoreObject;
    // BeginOrder clears the ignore object that OnImportUnknownChunk set during the import, so it
    // is saved before and put back after.
    BeginOrder();
    ignoreObject = importedIgnore;
    // A negative id leaves the helper object and agent null, as BeginOrder set them.
    if (helperObjectId >= 0) {
        helperObject = LookUpScenarioObject(
            helperObjectId, "AIDeserialization: Scenario support lookup failed - Helper object");
        helperAgent = agent->FindVesselOf(helperObject);
    }
    return result;
}

int CommandHandler::OnImportUnknownChunk(const std::string& key, const std::string& text) {
    if (key != kIgnoreObjectKey) {
        // Other keys are ignored here; every path returns 0.
        return 0;
    }
    int id = -1;
    // Malformed text leaves the ignore object null, as Import cleared it.
    if (!ParseId(text, id)) {
        ERRLOG("AIDeserialization: Could not import ignore object");
        return 0;
    }
    if (id >= 0) {
        ignoreObject =
            LookUpScenarioObject(id, "AIDeserialization: Scenario support lookup failed - Ignore object");
    }
    return 0;
}
