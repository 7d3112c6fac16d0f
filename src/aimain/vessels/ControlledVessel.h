#pragma once
// The vessel as its control sees it: settings, objects, hull sizes, the node ahead and its partners' hulls.

#include <vector>

#include "OrloMathLib/OrloMathLib.h"
#include "aimain/vessels/VesselGeometry.h"

class AgentConfiguration;
class VesselType;

namespace Core {
class I3DObject;
}
namespace CoreHarbor {
class Ship;
}

/// Another vessel as the control's overlap test sees it.
struct PartnerHull {
    VesselGeometry::BoxCorners hull{};
    OrloMathLib::Vec3 position;
    bool playerDriven = false;
};

/// What the vessel control reads from and tells its vessel. The vessel agent provides it; the control
/// reaches nothing else of the agent.
class ControlledVessel {
public:
    virtual ~ControlledVessel() = default;

    /// The configuration the vessel was made from; null when the keys' defaults apply.
    virtual const AgentConfiguration* GetConfiguration() const = 0;
    /// The vessel's own scene object.
    virtual Core::I3DObject* GetVesselObject() const = 0;
    /// The vessel's object as a ship, or null.
    virtual CoreHarbor::Ship* GetShip() const = 0;
    /// Hull sizes and physics model; null without a type record.
    virtual const VesselType* GetTypeRecord() const = 0;
    virtual bool HasPathFollower() const = 0;
    /// Position of the path node the vessel steers for; false when there is none.
    virtual bool GetCurrentPathNode(OrloMathLib::Vec3& node) const = 0;
    /// The vessels it is in an encounter with that have a control and a type record, in encounter order.
    virtual void GetPartnerHulls(std::vector<PartnerHull>& hulls) const = 0;
    /// A move would have overlapped a player-driven vessel.
    virtual void OnPlayerTouched() = 0;
};
