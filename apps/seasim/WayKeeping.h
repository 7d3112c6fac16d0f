#pragma once
// How well a vessel keeps to the way its path follower planned: sailed against planned, and how far
// off that way it strays.

#include <array>
#include <vector>

#include "OrloMathLib/OrloMathLib.h"

namespace Seasim {

struct AgentView;

/// Follows one vessel's legs (from the first plan for a goal to the arrival there). A leg counts in
/// the totals only when the vessel arrives; a leg given up (a new order, a stop) is dropped.
class WayKeeping {
public:
    /// Call after every frame with the vessel's position, its distance sailed so far and what its
    /// agent shows; `arrived` tells that it has just reached its goal.
    void AfterFrame(double x, double z, double sailed, const AgentView& view, bool arrived);

    /// Planned length of the legs completed (the way as first planned, from where the vessel was).
    double PlannedMetres() const { return _planned; }
    /// Distance sailed over the same legs.
    double SailedMetres() const { return _sailed; }
    int Legs() const { return _legs; }
    /// Largest distance of the vessel from its planned way while following it (any leg, finished or
    /// not): the last two segments left behind and the next three.
    double LargestOffWay() const { return _largestOffWay; }

    /// Length of a polyline that starts at (x, z).
    static double WayLength(double x, double z, const std::vector<OrloMathLib::Vec3>& way);
    /// Distance from (x, z) to the polyline (behind[0], behind[1]) → (behind[2], behind[3]) → way[0] → …
    /// → way[count − 1] seen from above.
    static double DistanceToWay(double x, double z, const std::array<double, 4>& behind,
                                const std::vector<OrloMathLib::Vec3>& way, std::size_t count);

private:
    bool _onLeg = false;
    int _legGoal = -1;
    double _legPlanned = 0.0;
    double _legStart = 0.0;
    // The last two points of the way left behind (where the leg began, then the nodes passed: a node
    // counts as passed some way before the vessel is abeam of it) and the node the vessel heads for.
    std::array<double, 4> _behind{};
    double _frontX = 0.0;
    double _frontZ = 0.0;

    double _planned = 0.0;
    double _sailed = 0.0;
    int _legs = 0;
    double _largestOffWay = 0.0;
};

}  // namespace Seasim
