#pragma once
// The waypoints a vessel's path follower lines up for its helm: gates to pass, each with a target point.

#include <cfloat>
#include <cstddef>

#include "OrloMathLib/OrloMathLib.h"

/// The line a vessel has to cross to pass a waypoint (a crossing edge of the navigation path).
struct Gate {
    OrloMathLib::Vec3 endOne;
    OrloMathLib::Vec3 endTwo;
};

/// One queued waypoint: its gate, the point to steer for, and whether it keeps to the channel's
/// starboard half.
struct Waypoint {
    Gate gate;
    OrloMathLib::Vec3 targetPoint;
    bool channelFlag = false;
};

/// The waypoint queue, front first, as the path follower keeps it. When the skip-first flag is set
/// the front waypoint has been passed and the vessel steers for the second one.
class WaypointQueue {
public:
    virtual ~WaypointQueue() = default;

    virtual std::size_t GetWaypointCount() const = 0;
    /// The waypoint at the given place from the front; index < GetWaypointCount().
    virtual Waypoint GetWaypoint(std::size_t index) const = 0;
    virtual bool GetSkipFirstFlag() const = 0;
    /// How far the vessel still has to sail along the queue before it is to lie stopped at the last
    /// waypoint; the largest float when the way goes on past it.
    virtual float GetStopDistance() const { return FLT_MAX; }
    /// How far the water reaches from the vessel straight to port (or to starboard), looked for up to
    /// `upTo`; the largest float when the queue cannot tell.
    virtual float GetRoomAbeam(bool toPort, float upTo) const {
        (void)toPort;
        (void)upTo;
        return FLT_MAX;
    }

    /// The waypoint the vessel steers for: the front one, or the second one when the skip-first flag
    /// is set. False when there is none.
    bool GetCurrentWaypoint(Waypoint& waypoint) const {
        const std::size_t index = SteeredIndex();
        if (GetWaypointCount() <= index) {
            return false;
        }
        waypoint = GetWaypoint(index);
        return true;
    }
    /// True when the waypoint the vessel steers for carries the channel flag.
    bool SteersInChannel() const {
        Waypoint waypoint;
        return GetCurrentWaypoint(waypoint) && waypoint.channelFlag;
    }
    /// True when the waypoint the vessel steers for is the last one of the queue.
    bool SteersForLastWaypoint() const { return SteeredIndex() + 1 == GetWaypointCount(); }
    /// Index of the waypoint the vessel steers for (the first is skipped once passed).
    std::size_t SteeredIndex() const { return GetSkipFirstFlag() ? 1 : 0; }
};
