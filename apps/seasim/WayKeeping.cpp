#include "WayKeeping.h"

#include <algorithm>
#include <cmath>

#include "AgentReadout.h"

namespace Seasim {
namespace {

/// A node that moved less than this is the same node.
constexpr double kSameNode = 0.01;

double DistanceToSegment(double x, double z, double ax, double az, double bx, double bz) {
    const double dx = bx - ax;
    const double dz = bz - az;
    const double lengthSq = dx * dx + dz * dz;
    double t = 0.0;
    if (lengthSq > 0.0) {
        t = std::clamp(((x - ax) * dx + (z - az) * dz) / lengthSq, 0.0, 1.0);
    }
    return std::hypot(x - (ax + t * dx), z - (az + t * dz));
}

}  // namespace

double WayKeeping::WayLength(double x, double z, const std::vector<OrloMathLib::Vec3>& way) {
    double length = 0.0;
    for (const OrloMathLib::Vec3& point : way) {
        length += std::hypot(point.x - x, point.z - z);
        x = point.x;
        z = point.z;
    }
    return length;
}

double WayKeeping::DistanceToWay(double x, double z, const std::array<double, 4>& behind,
                                 const std::vector<OrloMathLib::Vec3>& way, std::size_t count) {
    double best = DistanceToSegment(x, z, behind[0], behind[1], behind[2], behind[3]);
    double fromX = behind[2];
    double fromZ = behind[3];
    for (std::size_t i = 0; i < std::min(count, way.size()); ++i) {
        best = std::min(best, DistanceToSegment(x, z, fromX, fromZ, way[i].x, way[i].z));
        fromX = way[i].x;
        fromZ = way[i].z;
    }
    return best;
}

void WayKeeping::AfterFrame(double x, double z, double sailed, const AgentView& view, bool arrived) {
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
