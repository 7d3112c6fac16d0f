/*
 * Measures how closely a vessel follows its plan. AfterFrame opens a leg at the first plan for a
 * goal and keeps a two-segment trail behind the vessel, moving it on as the head node changes.
 * Planned and sailed metres are banked only on arrival.
 */
#include "WayKeeping.h"

#include <algorithm>
#include <cmath>

#include "AgentReadout.h"
#include "OrloMathLib/HorizontalGeometry.h"

namespace Seasim {
namespace {

/// A node that moved less than this is the same node.
constexpr double kSameNode = 0.01;

// Projects onto the horizontal plane at height zero, narrowing doubles to float.
OrloMathLib::Vec3 At(double x, double z) {
    return {static_cast<float>(x), 0.0f, static_cast<float>(z)};
}

}  // namespace

double WayKeeping::WayLength(double x, double z, const std::vector<OrloMathLib::Vec3>& way) {
    double length = 0.0;
    OrloMathLib::Vec3 from = At(x, z);
    for (const OrloMathLib::Vec3& point : way) {
        length += HorizontalGeometry::HorizontalDistance(from, point);
        from = point;
    }
    return length;
}

double WayKeeping::DistanceToWay(double x, double z, const std::array<double, 4>& behind,
                                 const std::vector<OrloMathLib::Vec3>& way, std::size_t count) {
    const OrloMathLib::Vec3 position = At(x, z);
    OrloMathLib::Vec3 from = At(behind[2], behind[3]);
    // Starts with the trail segment behind the vessel. On a new leg both ends are the start point,
    // so this is a plain point distance.
    double best = HorizontalGeometry::DistanceToSegment(position, At(behind[0], behind[1]), from);
    // count caps the segments ahead. With count 3 and a way of two nodes, only two are measured.
    for (std::size_t i = 0; i < std::min(count, way.size()); ++i) {
        best = std::min(best,
                        static_cast<double>(HorizontalGeometry::DistanceToSegment(position, from, way[i])));
        from = way[i];
    }
    return best;
}

void WayKeeping::AfterFrame(double x, double z, double sailed, const AgentView& view, bool arrived) {
    // Arrival closes the leg first and returns, so the arrival frame's position adds nothing to
    // the largest off-way distance.
    if (arrived && _onLeg) {
        _planned += _legPlanned;
        _sailed += sailed - _legStart;
        ++_legs;
        _onLeg = false;
        return;
    }
    if (!view.following) {
        _onLeg = false;  // stopped or given other orders before arriving: the leg is given up
        return;
    }
    if (view.plannedWay.empty()) {
        return;  // searching (the first plan, or the next region's path)
    }
    const OrloMathLib::Vec3& front = view.plannedWay.front();
    // A changed goal without arrival drops the old leg and measures the new plan from the current
    // position.
    if (!_onLeg || view.goal != _legGoal) {
        _onLeg = true;
        _legGoal = view.goal;
        _legPlanned = WayLength(x, z, view.plannedWay);
        _legStart = sailed;
        _behind = {x, z, x, z};
        _frontX = front.x;
        _frontZ = front.z;
    } else if (std::hypot(front.x - _frontX, front.z - _frontZ) > kSameNode) {
        _behind = {_behind[2], _behind[3], _frontX, _frontZ};
        _frontX = front.x;
        _frontZ = front.z;
    }
    _largestOffWay = std::max(_largestOffWay, DistanceToWay(x, z, _behind, view.plannedWay, 3));
}

}  // namespace Seasim
