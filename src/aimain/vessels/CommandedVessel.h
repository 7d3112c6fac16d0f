#pragma once
// The vessel as its command handler sees it: settings, parts to read, its path follower and its fleet.

#include <memory>

class AgentConfiguration;
class PathFollower;
class SpeedCommandBehavior;
class VesselControl;
class VesselType;

namespace Core {
class I3DObject;
class Scenario;
}  // namespace Core

/// What the command handler reads from and asks of its vessel, and of the vessel an order aims at.
/// The vessel agent provides it; the handler reaches nothing else of the agent.
class CommandedVessel {
public:
    virtual ~CommandedVessel() = default;

    /// The configuration the vessel was made from; null when the keys' defaults apply.
    virtual const AgentConfiguration* GetConfiguration() const = 0;
    /// The vessel's own scene object.
    virtual Core::I3DObject* GetVesselObject() const = 0;
    /// Hull sizes and physics model; null without a type record.
    virtual const VesselType* GetTypeRecord() const = 0;
    /// Pose and speed as measured this frame; null without a control.
    virtual const VesselControl* GetControl() const = 0;
    /// The path follower the orders pause, resume and re-plan; null without one.
    virtual PathFollower* GetPathFollower() const = 0;
    /// The vessel of the same main attached to the object, or null.
    virtual const CommandedVessel* FindVesselOf(Core::I3DObject* object) const = 0;
    /// The main's scenario that stored references are looked up in, or null.
    virtual Core::Scenario* GetScenario() const = 0;
    /// A new speed-command behaviour of this vessel for the speed.
    virtual std::unique_ptr<SpeedCommandBehavior> NewSpeedCommandBehavior(float speed) = 0;
};
