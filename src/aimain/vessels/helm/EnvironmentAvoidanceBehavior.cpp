/*
 * Keeps the vessel clear of shore, ships and buoys by scoring a fan of test points around the
 * hull. ComputePieces lays out the fan and one piece per gap between neighbouring point bearings,
 * closing the circle from -pi to pi. At each update UpdatePieces turns the width ahead into a
 * width factor that scales the fan, the speed limit and the priority. It then probes obstacle
 * boxes and navmesh boundary edges as segments and ramps each point's utility across the pieces.
 * The probe counts and distances feed the description and the debug drawing.
 */
#include "aimain/vessels/helm/EnvironmentAvoidanceBehavior.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>

#include "Core/CoreEngine.h"
#include "Core/NavEdge.h"
#include "Core/NavMesh.h"
#include "Core/NavPolygon.h"
#include "CoreHarbor/Buoy.h"
#include "CoreHarbor/Ship.h"
#include "OrloMathLib/HorizontalGeometry.h"
#include "aimain/vessels/VesselAgentConfigurationManager.h"
#include "aimain/vessels/helm/DebugLines.h"
#include "aimain/vessels/helm/EnvironmentVessel.h"
#include "aimain/vessels/helm/HelmVessel.h"
#include "aimain/vessels/helm/IvPPiece.h"
#include "coreframework/DebugRenderer.h"

using HorizontalGeometry::kPi;
using OrloMathLib::Vec2;
using OrloMathLib::Vec3;
using OrloMathLib::Vec4;

namespace {

constexpr float kDefaultPriority = 1.5f;
// Fan angles in radians: the loop yields -2.0 through 1.8 (20 points), and kFanEnd adds 2.0, 21
// points in all, the ends lying a little aft of abeam.
constexpr float kFanStart = -2.0f;
constexpr float kFanEnd = 2.0f;
constexpr float kFanStep = 0.2f;
/// Ships and buoys count this much larger than their boxes.
constexpr float kObstacleMargin = 5.0f;
/// A test point needs at least this much room to count as free.
constexpr float kMinRequiredDistance = 20.0f;
/// Test points with less room than this are not looked at again in an update.
constexpr float kExhaustedDistance = 0.1f;
/// In water narrower than half the room wanted, the behaviour weighs a third more.
constexpr float kNarrowWidthFactor = 0.5f;
// Below a width factor of 0.5 the priority is 4/3 of the base: a base of 1.5 becomes 2.0.
constexpr float kNarrowPriorityScale = 4.0f / 3.0f;
// Distances beyond this, including the FLT_MAX left when nothing was found, are printed as -2.
constexpr float kDescribedAsFar = 10000.0f;
/// The turning circle for the fan's reach is taken at no less than this speed.
constexpr float kSlowestTurningSpeed = 0.5f;

/// The two horizontal segments cross each other (touching does not count).
bool SegmentsCross(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d) {
    const Vec2 ab = b.XZ() - a.XZ();
    const Vec2 cd = d.XZ() - c.XZ();
    const float c1 = ab.Cross(c.XZ() - a.XZ());
    const float c2 = ab.Cross(d.XZ() - a.XZ());
    const float c3 = cd.Cross(a.XZ() - c.XZ());
    const float c4 = cd.Cross(b.XZ() - c.XZ());
    // The tests are strict, so a touching endpoint or collinear segments give a zero cross product
    // and do not count as crossing; only x and z are used.
    return ((c1 > 0.0f && c2 < 0.0f) || (c1 < 0.0f && c2 > 0.0f)) &&
           ((c3 > 0.0f && c4 < 0.0f) || (c3 < 0.0f && c4 > 0.0f));
}

/// A constant or a ramp over the piece's yaw; a piece without width just takes the first value.
void SetRamp(IvPPiece& piece, float valueAtLow, float valueAtHigh) {
    // A piece narrower than the tolerance is made flat at valueAtLow, with both slopes zeroed,
    // instead of ramped.
    if (piece.yawHigh - piece.yawLow < IvPPiece::kTolerance) {
        piece.speedSlope = 0.0f;
        piece.yawSlope = 0.0f;
        piece.offset = valueAtLow;
        return;
    }
    piece.SetYawRamp(valueAtLow, valueAtHigh);
}

double Described(float distance) {
    return distance > kDescribedAsFar ? -2.0 : static_cast<double>(distance);
}

}  // namespace

EnvironmentAvoidanceBehavior::EnvironmentAvoidanceBehavior(HelmVessel* vessel, EnvironmentVessel* environment)
    : TestPointBehavior(vessel, kDefaultPriority, FLT_MAX),
      _environment(environment),
      _nearestObstacleDistance(FLT_MAX),
      _straightAhead(FLT_MAX),
      _closestShore(FLT_MAX),
      _closestVessel(FLT_MAX) {
    // The configuration sets enabled, priority and base priority.
    ReadSettings(VesselKey::EnvironmentAvoidanceBehaviorEnabled,
                 VesselKey::EnvironmentAvoidanceBehaviorPriority);
}

float EnvironmentAvoidanceBehavior::TestPointUtility(const TestPoint& testPoint) const {
    // Free room over required room, the required never below 20: 15 free of 40 gives 0.375, while
    // 30 free of 10 uses 20 and clamps 1.5 to 1. A crossed point (free -1) gives 0.
    const float utility = testPoint.freeDistance / std::max(testPoint.requiredDistance, kMinRequiredDistance);
    return std::clamp(utility, 0.0f, 1.0f);
}

void EnvironmentAvoidanceBehavior::ComputePieces() {
    const float maxSpeed = _vessel->GetMaxSpeed();
    // This uses the width factor left by the last update. In water at least half as wide as
    // wanted, the pieces first end at top and a penalty piece covers the speeds above it.
    const bool capped = _widthFactor >= kNarrowWidthFactor;
    const float top = capped ? std::max(0.2f * maxSpeed, 1.0f) : maxSpeed;
    // The test points hold raw pointers to these pieces, so both are reset together;
    // _speedCapPiece is nulled because its piece was just deleted.
    ClearPieces();
    ClearTestPoints();
    _speedCapPiece = nullptr;

    const float length = _environment->GetLength();
    const float width = _environment->GetWidth();
    _straightAheadIndex = 0;
    float nearestToAhead = FLT_MAX;
    // Before scaling, the points lie on an ellipse with the length forward (x) and the width
    // sideways (z). The index of the angle nearest zero is kept as straight ahead: index 10 of the
    // 21.
    const auto addTestPoint = [&](float angle) {
        auto* testPoint = new TestPoint();
        testPoint->localX = std::cos(angle) * length;
        testPoint->localZ = std::sin(angle) * width;
        if (std::fabs(angle) < nearestToAhead) {
            nearestToAhead = std::fabs(angle);
            _straightAheadIndex = static_cast<unsigned>(_testPoints.size());
        }
        _testPoints.push_back(testPoint);
    };
    int count = 0;
    for (float angle = kFanStart; angle < kFanEnd + 0.01f - kFanStep;
         angle = kFanStart + kFanStep * ++count) {
        addTestPoint(angle);
    }
    addTestPoint(kFanEnd);
    // The fan is placed once here so the bearings below have world positions to work from.
    PlaceTestPoints(FanScale());

    const Vec3 position = _vessel->GetPosition();
    const Vec3 forward = _vessel->GetForward();
    const Vec3 side = _vessel->GetSide();
    // The pieces tile -pi..pi. The first ends at the first point's bearing, and each next one runs
    // from one bearing to the next. Each point's leftPiece ends at its bearing and its rightPiece
    // starts there.
    float previousBearing = -kPi;
    TestPoint* previous = nullptr;
    for (TestPoint* testPoint : _testPoints) {
        const float bearing =
            HorizontalGeometry::RelativeBearing(position, forward, side, testPoint->worldPosition);
        // The pieces start at zero value; SetPieceValues gives them their ramps.
        auto* piece = new IvPPiece(previousBearing, bearing, 0.0f, top, 0.0f, 0.0f, 0.0f);
        TakePiece(piece);
        if (previous != nullptr) {
            previous->rightPiece = piece;
        }
        testPoint->leftPiece = piece;
        previousBearing = bearing;
        previous = testPoint;
    }
    auto* last = new IvPPiece(previousBearing, kPi, 0.0f, top, 0.0f, 0.0f, 0.0f);
    TakePiece(last);
    // previous is never null here, since the fan always holds at least the kFanEnd point.
    previous->rightPiece = last;
    if (capped) {
        // The penalty piece is constant -1 over all yaw for speeds from top to maxSpeed.
        _speedCapPiece = new IvPPiece(-kPi, kPi, top, maxSpeed, 0.0f, 0.0f, -1.0f);
        TakePiece(_speedCapPiece);
    }
    // The fan is now non-empty, so UpdatePieces will not call back into ComputePieces.
    UpdatePieces();
}

void EnvironmentAvoidanceBehavior::UpdatePieces() {
    if (_testPoints.empty()) {
        // An empty fan is built first, and ComputePieces ends by calling back here with the fan in
        // place.
        ComputePieces();
        return;
    }
    // Last update's distance ahead is kept before the reset, for UpdateWidthFactor.
    const float previousStraightAhead = _straightAhead;
    _lineCount = 0;
    _straightAhead = FLT_MAX;
    _closestVessel = FLT_MAX;
    _closestShore = FLT_MAX;
    _nearestObstacleDistance = FLT_MAX;
    UpdateWidthFactor(previousStraightAhead);
    PlaceTestPoints(FanScale());
    // Wanted room is the width factor times the front point's sideways reach (sin(-2) by the
    // width, about 0.909) times 4.5. For width 10 and factor 1 that is about 40.9, so the point
    // straight ahead needs 40.9 and the ends about 31.8. A small or negative need is lifted to 20
    // by TestPointUtility.
    const float wanted = _widthFactor * std::fabs(_testPoints.front()->localZ) * 3.0f * 1.5f;
    for (TestPoint* testPoint : _testPoints) {
        testPoint->requiredDistance = wanted - std::fabs(testPoint->localZ);
    }
    // Ships and buoys are tested against the fan at the plain FanScale.
    ProbeObstacles();
    // A long hull that turns swings its bow round on a circle of half its length about its middle: the
    // shore counts where the bow would be on each bearing, not on the flat ellipse of the hull alongside.
    PlaceTestPoints(ShoreFanScale(), false, 0.5f * _environment->GetLength());
    ProbeShore();
    SetPieceValues();
}

void EnvironmentAvoidanceBehavior::UpdateWidthFactor(float previousStraightAhead) {
    const float maxSpeed = _vessel->GetMaxSpeed();
    const float length = _environment->GetLength();
    const float deceleration = _environment->GetMaxDeceleration();
    // Brake time is maxSpeed over deceleration: 10 and 0.5 give 20 s. Without a deceleration it is
    // 0, and the braking terms below drop out.
    const float brakeTime = deceleration > 0.0f ? maxSpeed / deceleration : 0.0f;
    const float lookAhead = std::max(4.0f * length, 100.0f);
    float width = FLT_MAX;
    // When no free width is reported, the water counts as fully wide (factor 1).
    if (_environment->GetFreeWidthAhead(maxSpeed * brakeTime * 0.15f, lookAhead, width)) {
        // The shore met straight ahead at the last update narrows the water as well.
        width = std::min(width, previousStraightAhead * 0.5f);
        // With maxSpeed 10, brake time 20 and length 50, room is max(100, 200, 100) = 200, so a
        // free width of 100 gives a factor of 0.5.
        const float room = std::max({maxSpeed * brakeTime * 0.5f, 4.0f * length, 100.0f});
        _widthFactor = std::clamp(width / room, 0.0f, 1.0f);
    } else {
        _widthFactor = 1.0f;
    }
    _priority = _basePriority * (_widthFactor >= kNarrowWidthFactor ? 1.0f : kNarrowPriorityScale);
    // Factor 0.3 with maxSpeed 10 gives a cap of 3, never less than 0.2 of maxSpeed (2). Every fan
    // piece ends at the cap and the penalty piece starts there, replacing the top set in
    // ComputePieces.
    const float cap = std::max(_widthFactor * maxSpeed, 0.2f * maxSpeed);
    for (IvPPiece* piece : _pieces) {
        if (piece == _speedCapPiece) {
            piece->speedLow = cap;
        } else {
            piece->speedHigh = cap;
        }
    }
}

float EnvironmentAvoidanceBehavior::FanScale() const {
    // Factor 1 gives a scale of 3; below about 0.167 the floor of 0.5 holds.
    return std::max(3.0f * _widthFactor, 0.5f);
}

float EnvironmentAvoidanceBehavior::ShoreFanScale() const {
    // Against the shore the bow's test point lies at least as far ahead as the vessel needs to turn
    // away: its turning radius plus half its length (a long hull turns on a wide circle even at low
    // speed). Ships are still looked for within the plain fan, which leaves them to the collision rules.
    const float length = _environment->GetLength();
    // Length 100 with a turn diameter of 300 gives radius 150 and a turning scale of (150 + 50) /
    // 100 = 2. A FanScale of 3 still wins, and zero length leaves FanScale alone.
    const float radius = 0.5f * _vessel->GetTurnDiameter(std::max(_vessel->GetSpeed(), kSlowestTurningSpeed));
    const float turningScale = length > 0.0f ? (radius + 0.5f * length) / length : 0.0f;
    return std::max(FanScale(), turningScale);
}

void EnvironmentAvoidanceBehavior::PlaceTestPoints(float scale, bool reset, float leastReach) {
    const Vec3 position = _vessel->GetPosition();
    const float yaw = _vessel->GetYaw();
    const float cosine = std::cos(yaw);
    const float sine = std::sin(yaw);
    for (TestPoint* testPoint : _testPoints) {
        // Local x is forward and z is sideways, both scaled and then rotated by yaw in the
        // horizontal plane; localY only scales for height.
        float x = testPoint->localX * scale;
        float z = testPoint->localZ * scale;
        const float reach = std::hypot(x, z);
        // A point nearer than leastReach is pushed out along its own direction to exactly that
        // reach (reach 30 with leastReach 50 scales by 5/3); a point at the centre stays put.
        if (reach > 0.0f && reach < leastReach) {
            x *= leastReach / reach;
            z *= leastReach / reach;
        }
        testPoint->worldPosition =
            Vec3(position.x + x * cosine - z * sine, position.y + testPoint->localY * scale,
                 position.z + z * cosine + x * sine);
        if (reset) {
            testPoint->freeDistance = _initialDistance;
        }
    }
}

void EnvironmentAvoidanceBehavior::ProbeObstacles() {
    // The obstacle list is emptied even when no probing follows, so the description and the
    // drawing show none.
    _obstacles.clear();
    if (!_environment->HasCommandHandler()) {
        return;
    }
    // Asked afresh at every update: a list kept between updates could hold a ship that has since gone.
    const Vec3 position = _vessel->GetPosition();
    std::vector<Core::StaticMeshEntity*> nearby;
    // The query box is 2*kProbeRange on each side, centred on the vessel.
    Core::CoreEngine::Instance().GetStaticMeshEntitiesInBox(
        Vec2(position.x - kProbeRange, position.z - kProbeRange),
        Vec2(position.x + kProbeRange, position.z + kProbeRange), nearby);
    const Core::I3DObject* own = _environment->GetVesselObject();
    for (Core::StaticMeshEntity* entity : nearby) {
        const bool obstacle = dynamic_cast<CoreHarbor::Ship*>(entity) != nullptr ||
                              dynamic_cast<CoreHarbor::Buoy*>(entity) != nullptr;
        // Only ships and buoys count, and the vessel's own object is skipped.
        if (!obstacle || entity == own) {
            continue;
        }
        const Core::BoundingBox box = entity->GetBoundingBox();
        _obstacles.push_back(
            VesselGeometry::AxisAlignedBox(box.min.x - kObstacleMargin, box.min.z - kObstacleMargin,
                                           box.max.x + kObstacleMargin, box.max.z + kObstacleMargin));
    }
    for (const VesselGeometry::BoxCorners& box : _obstacles) {
        for (std::size_t i = 0; i < box.size(); ++i) {
            // Each of the four box edges is a segment, the last corner joined back to the first.
            ProcessSegment(box[i], box[(i + 1) % box.size()], false);
        }
    }
}

void EnvironmentAvoidanceBehavior::ProbeShore() {
    const Core::NavMesh* mesh = _environment->GetNavMesh();
    if (mesh == nullptr) {
        return;
    }
    const Vec3 position = _vessel->GetPosition();
    const Core::NavPolygon* start = _environment->GetPathPolygon();
    // The path polygon is used only while it still contains the vessel; otherwise one is looked up
    // at the draught's depth.
    if (start == nullptr || !Core::NavMesh::IsPointInPolygon(position, start)) {
        start = mesh->FindPolygonAtDepth(position, -_environment->GetDraught());
    }
    if (start == nullptr) {
        return;
    }
    const std::size_t polygonCount = mesh->GetPolygons().size();
    // Stamps avoid clearing the array at each update: a polygon counts as visited only when its
    // mark equals this update's stamp. The array is rebuilt when the polygon count changes or the
    // stamp wraps to 0.
    if (_visited.size() != polygonCount || ++_stamp == 0) {
        _visited.assign(polygonCount, 0);
        _stamp = 1;
    }
    const auto visit = [this, polygonCount](const Core::NavPolygon* polygon) {
        const auto index = static_cast<std::size_t>(polygon->GetIndex());
        // Out-of-range indices and polygons already queued in this update are ignored.
        if (index >= polygonCount || _visited[index] == _stamp) {
            return;
        }
        _visited[index] = _stamp;
        _walk.push_back(polygon);
    };
    _walk.clear();
    visit(start);
    // Nearest polygons first, so that the nearest shore found early keeps the walk short.
    for (std::size_t next = 0; next < _walk.size(); ++next) {
        const Core::NavPolygon* polygon = _walk[next];
        for (const Core::NavEdge* edge : polygon->GetEdges()) {
            // Boundary edges are the shore and are tested as segments.
            if (edge->IsBoundary()) {
                ProcessSegment(edge->GetStart(), edge->GetEnd(), true);
                continue;
            }
            const Vec3 closest = HorizontalGeometry::Flat(
                HorizontalGeometry::ClosestPointOnSegment(position, edge->GetStart(), edge->GetEnd()));
            const float distance = HorizontalGeometry::HorizontalDistance(position, closest);
            // A neighbour is entered only through an edge within probe range and nearer than the
            // obstacle distance found so far, and that distance shrinks as shore is met.
            if (distance < kProbeRange && distance < _nearestObstacleDistance) {
                if (const Core::NavPolygon* other = edge->GetOtherPolygon(polygon)) {
                    visit(other);
                }
            }
        }
    }
}

void EnvironmentAvoidanceBehavior::ProcessSegment(const Vec3& p0, const Vec3& p1, bool shore) {
    ++_lineCount;
    // A degenerate segment still adds to _lineCount.
    if ((p1 - p0).HorizontalLengthSq() < 1e-6f) {
        return;
    }
    const Vec3 position = _vessel->GetPosition();
    const Vec3 nearest =
        HorizontalGeometry::Flat(HorizontalGeometry::ClosestPointOnSegment(position, p0, p1));
    if (HorizontalGeometry::HorizontalDistance(position, nearest) > kProbeRange) {
        return;
    }
    // Only the half of the fan that faces the segment is tested.
    const Vec3 forward = _vessel->GetForward();
    const Vec3 towards = nearest - position;
    // For a level forward vector (y zero) this is the horizontal cross product of forward and the
    // direction to the segment, and its sign picks the half of the fan.
    const float sideValue = forward.x * towards.z + forward.y * -position.y - forward.z * towards.x;
    const std::size_t count = _testPoints.size();
    const auto half = static_cast<std::size_t>(std::nearbyint(static_cast<double>(count) / 2.0));
    const std::size_t first = sideValue >= 0.0f ? std::max<std::size_t>(half, 1) - 1 : 0;
    // With 21 points, half is nearbyint(10.5) = 10 (ties round to even), so one side tests indices
    // 9..20 and the other 0..12; both include the point straight ahead.
    const std::size_t last = sideValue >= 0.0f ? count - 1 : std::min(half + 2, count - 1);
    float& closest = shore ? _closestShore : _closestVessel;
    float largest = 0.0f;
    for (std::size_t i = first; i <= last; ++i) {
        TestPoint& testPoint = *_testPoints[i];
        // Points with no room left, crossed ones included, are skipped for the rest of the update.
        if (testPoint.freeDistance <= kExhaustedDistance) {
            continue;
        }
        if (SegmentsCross(position, testPoint.worldPosition, p0, p1)) {
            // A segment between the vessel and the point blocks it completely: no room for the
            // point and -1 as the closest distance.
            testPoint.freeDistance = -1.0f;
            closest = -1.0f;
            continue;
        }
        const Vec3 onSegment = HorizontalGeometry::Flat(
            HorizontalGeometry::ClosestPointOnSegment(testPoint.worldPosition, p0, p1));
        const float distance = HorizontalGeometry::HorizontalDistance(testPoint.worldPosition, onSegment);
        // Each point keeps the smallest room it has had against any segment so far.
        testPoint.freeDistance = std::min(testPoint.freeDistance, distance);
        closest = std::min(closest, distance);
        largest = std::max(largest, distance);
    }
    // The largest distance among this segment's tested points is used, and only when some point
    // had room; ProbeShore stops walking past edges beyond it.
    if (largest > 0.0f) {
        _nearestObstacleDistance = std::min(_nearestObstacleDistance, largest);
    }
    Vec3 crossing;
    float along = 0.0f;
    // The nearest crossing of the heading ray with any segment becomes the distance straight
    // ahead.
    if (HorizontalGeometry::RayCrossesSegment(position, forward, p0, p1, crossing, along)) {
        _straightAhead = std::min(_straightAhead, along);
    }
}

void EnvironmentAvoidanceBehavior::SetPieceValues() {
    // The first piece, from -pi, is flat at the first point's utility. Each point's left piece
    // ramps from the previous utility to its own, and the last piece, to pi, is flat at the final
    // one. Utilities 0.2 then 0.8 make the piece between those bearings rise from 0.2 to 0.8.
    float previous = TestPointUtility(*_testPoints.front());
    SetRamp(*_testPoints.front()->leftPiece, previous, previous);
    for (std::size_t i = 1; i < _testPoints.size(); ++i) {
        const float utility = TestPointUtility(*_testPoints[i]);
        SetRamp(*_testPoints[i]->leftPiece, previous, utility);
        previous = utility;
    }
    SetRamp(*_testPoints.back()->rightPiece, previous, previous);
}

std::string EnvironmentAvoidanceBehavior::GetDescription() const {
    char text[256];
    std::snprintf(
        text, sizeof text,
        "\n     %i dynamic obstacles, %i lines in total,\n     closest shore dist %.1lf, closest vessel "
        "dist %.1lf\n     width factor %.2lf, straight ahead %.2lf",
        static_cast<int>(_obstacles.size()), _lineCount, Described(_closestShore), Described(_closestVessel),
        static_cast<double>(_widthFactor), static_cast<double>(_straightAhead));
    // The base description comes first, then the probe figures on indented lines.
    return Behavior::GetDescription() + text;
}

void EnvironmentAvoidanceBehavior::DebugDraw(CoreFramework::DebugRenderer* renderer, float extra) const {
    const Vec4 colour{0.2f, 0.8f, 1.0f, 1.0f};
    // The label sits 15 to the other side from where the side vector points.
    DrawPiecesAndLabel(renderer, -15.0f, 20.0f + extra, colour);
    if (renderer == nullptr) {
        return;
    }
    const Vec3 position = _vessel->GetPosition();
    for (std::size_t i = 0; i < _testPoints.size(); ++i) {
        const TestPoint& testPoint = *_testPoints[i];
        renderer->DrawSphere(testPoint.worldPosition, 2.5f, colour);
        char label[96];
        std::snprintf(label, sizeof label, "%d \n%.1lf \n%.2lf", static_cast<int>(i),
                      static_cast<double>(testPoint.freeDistance),
                      static_cast<double>(TestPointUtility(testPoint)));
        renderer->DrawText(testPoint.worldPosition, label, colour);
        const Vec3 direction = (testPoint.worldPosition - position).Normalized();
        // The line runs outward by the free room, clamped to 0..kProbeRange; a crossed point's
        // zero-length line draws nothing.
        const float reach = std::clamp(testPoint.freeDistance, 0.0f, kProbeRange);
        DebugLines::DrawDottedLine(renderer, testPoint.worldPosition,
                                   testPoint.worldPosition + direction * reach, colour);
    }
    for (const VesselGeometry::BoxCorners& box : _obstacles) {
        DebugLines::DrawOutline(renderer, box, Vec4{1.0f, 0.5f, 0.0f, 1.0f});
    }
}
