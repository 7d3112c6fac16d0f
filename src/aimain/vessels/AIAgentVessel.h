#pragma once
// A vessel agent: an AI-driven (or observed player-driven) ship assembled from its configuration.

#include <memory>
#include <string>
#include <vector>

#include "aimain/AIAgent.h"
#include "aimain/EventThrower.h"
#include "aimain/vessels/CommandedVessel.h"
#include "aimain/vessels/ControlledVessel.h"
#include "aimain/vessels/HelmAction.h"
#include "aimain/vessels/PathVessel.h"
#include "aimain/vessels/VesselControl.h"
#include "aimain/vessels/VesselType.h"
#include "aimain/vessels/colreg/EncounterVessel.h"
#include "aimain/vessels/helm/EnvironmentVessel.h"
#include "aimain/vessels/helm/HelmVessel.h"
#include "coreframework/serializer/Serializer.h"

struct PriorityArea;
class AgentConfiguration;
class AIMainVessels;
class CommandHandler;
class IvPSolver;
class VesselPathFollower;

namespace CoreHarbor {
class Ship;
}
namespace CoreFramework {
class DataChunk;
}

/// One vessel: type record, control, helm, path follower and command handler;
/// run by AIMainVessels through PreUpdate, Update, PostUpdate and UpdateLOD. Its parts are private:
/// each reaches the vessel through a narrow side of its own (the helm through HelmVessel, the path
/// follower through PathVessel, the control through ControlledVessel, the command handler through
/// CommandedVessel).
class AIAgentVessel : public AIAgent<AIAgentVessel>,
                      public EventThrower,
                      public HelmVessel,
                      public PathVessel,
                      public ControlledVessel,
                      public CommandedVessel,
                      public EncounterVessel,
                      public EnvironmentVessel {
public:
    /// Level of detail at which every behaviour runs; 0 runs only the goal behaviour.
    static constexpr int kFullDetail = 33;
    /// The event value meaning "no warning".
    static constexpr int kNoEvent = CustomEnums::kAIEventTypeCount;

    /// Copies the stage flags and numbers from the configuration (not owned; may be null, then
    /// the key defaults apply).
    explicit AIAgentVessel(Core::I3DObject* object, AgentConfiguration* configuration = nullptr);
    ~AIAgentVessel() override;

    static const char* ClassName() { return "AIAgentVessel"; }

    /// The full decision: path follower, command handler, helm, then the control's targets and
    /// the autopilot events. False when a part is missing or updates are off.
    bool Update(float dt) override;
    /// Builds the parts the configuration asks for and measures the object once.
    void Init() override;
    virtual void PreUpdate(float dt);
    virtual void PostUpdate(float dt);
    /// Recomputes the level of detail against the main's priority areas.
    virtual void UpdateLOD();

    /// length x width x (draught + height); 0 without a type record.
    float GetRADSize() const override;

    /// Stored text of the agent ("AIAgent" block).
    int Export(int serializerFlag, std::string& output, int depth) override;
    int Import(int serializerFlag, std::string& input) override;
    CoreFramework::Serializer* GetStateSerializer() { return &_stateSerializer; }

    /// Multi-line debug description.
    std::string GetDebugDescription() const;

    AIMainVessels* GetVesselMain() const;
    /// True when the vessel is player-driven: its configuration's control is passive.
    bool IsPlayerDriven() const;
    /// The path follower as the vessel's own kind; null without one.
    VesselPathFollower* GetVesselPathFollower() const;

    // The parts (owned; null when the configuration leaves them out) and the settings copied from
    // the configuration.
    VesselType* GetTypeRecord() const override { return typeRecord.get(); }
    VesselControl* GetControl() const override { return control.get(); }
    IvPSolver* GetHelm() const { return helm.get(); }
    CommandHandler* GetCommandHandler() const { return commandHandler.get(); }
    AgentConfiguration* GetConfiguration() const override { return configuration; }
    CoreHarbor::Ship* GetShip() const override { return ship; }
    bool GetDoUpdateEveryFrame() const { return doUpdateEveryFrame; }
    bool GetThrowAutopilotEvents() const { return throwAutopilotEvents; }
    float GetAutopilotMinShoreDistance() const { return autopilotMinShoreDistance; }
    /// Set while a player-driven vessel the vessel touched is still near.
    bool HasTouchedPlayer() const { return touchedPlayer; }
    /// The vessels this one is in an encounter with.
    void GetEncounterPartners(std::vector<AIAgentVessel*>& partners) const;
    /// The autopilot check: 0, 1 (the warning event to throw) or kNoEvent.
    int CheckAutopilot() const;
    /// False while a player-driven vessel the vessel touched is still nearer than the sail distance.
    bool PassesPlayerContactTest();
    /// Puts a ship that left the navigation mesh back onto the mesh's nearest point (with
    /// "DoInNavMeshCheck"); part of every full update.
    void KeepOnNavMesh();
    const std::vector<OrloMathLib::Vec3>& GetDebugTrail() const { return _debugTrail; }

    // The helm's view of the vessel: the control's measurements, the physics model, the
    // configuration, the level of detail, the path and the orders.
    OrloMathLib::Vec3 GetPosition() const override;
    OrloMathLib::Vec3 GetForward() const override;
    OrloMathLib::Vec3 GetSide() const override;
    float GetSpeed() const override;
    float GetYaw() const override;
    float GetTargetYaw() const override;
    float GetMaxSpeed() const override;
    float GetPreferredSpeed() const override;
    float GetSpeedForTurnRate(float turnRate) const override;
    float GetTurnDiameter(float speed) const override;
    bool GetConfigurationBool(int key) const override;
    float GetConfigurationFloat(int key) const override;
    bool GetDoLODCheck() const override { return doLODCheck; }
    int GetLODLevel() const override { return lodLevel; }
    const WaypointQueue* GetWaypointQueue() const override;
    float GetPathWidth() const override;
    std::unique_ptr<Behavior> TakeNewSpeedCommandBehavior() override;

    // The path follower's view of the vessel (the position is the helm's): the control's heading,
    // the type record's sizes, placing and stopping, and the deployer side.
    OrloMathLib::Vec3 GetHeading() const override;
    float GetVesselWidth() const override;
    float GetVesselHeight() const override;
    float GetVesselDraught() const override;
    float GetVesselLength() const override;
    /// At the preferred speed, or the speed sailed when faster.
    float GetTurningRadius() const override;
    float GetFullTurnSeconds() const override;
    /// While following an object: half of each hull and the configured following distance apart.
    float GetStopShortOfGoal() const override;
    void PlaceAt(const OrloMathLib::Vec3& position) override;
    void SetObjectYaw(float yaw) override;
    void StopVessel() override;
    RADAgent* GetRADAgent() override { return this; }

    // The control's view of the vessel (configuration, ship and type record above).
    Core::I3DObject* GetVesselObject() const override { return _object; }
    bool HasPathFollower() const override { return _pathFollower != nullptr; }
    bool GetCurrentPathNode(OrloMathLib::Vec3& node) const override;
    void GetPartnerHulls(std::vector<PartnerHull>& hulls) const override;
    void OnPlayerTouched() override { touchedPlayer = true; }

    // The command handler's view of the vessel (configuration, object, type record and control above).
    PathFollower* GetPathFollower() const override { return _pathFollower; }
    const CommandedVessel* FindVesselOf(Core::I3DObject* object) const override;
    Core::Scenario* GetScenario() const override;
    std::unique_ptr<SpeedCommandBehavior> NewSpeedCommandBehavior(float speed) override;

    // The collision-regulation layer's view of the vessel (pose, speeds and the waypoint queue are the
    // helm's): hull, type, path follower state, orders and the helm.
    VesselGeometry::BoxCorners GetHullBox() const override;
    float GetLength() const override;
    int GetVesselClass() const override;
    float GetMaxDeceleration() const override;
    float GetTurnRate(float speed) const override;
    bool IsPathFollowerIdle() const override;
    const Core::I3DObject* GetCommandObject() const override;
    bool IsPlayer() const override;
    bool HasHelm() const override { return helm != nullptr; }
    HelmVessel* GetHelmVessel() override { return this; }
    void AddHelmBehavior(std::unique_ptr<Behavior> behavior) override;

    // Environment avoidance's view (length and deceleration as above): the water ahead, the mesh.
    float GetWidth() const override { return GetVesselWidth(); }
    float GetDraught() const override { return GetVesselDraught(); }
    bool GetFreeWidthAhead(float offset, float lookAhead, float& width) const override;
    const Core::NavMesh* GetNavMesh() const override;
    const Core::NavPolygon* GetPathPolygon() const override;
    bool HasCommandHandler() const override { return commandHandler != nullptr; }

private:
    void CreateParts(Core::I3DObject* controlledObject);
    void RegisterSerializedState();
    void TakeSizeFromShip();
    /// Path follower, command handler and helm of one full update; the action they decide.
    HelmAction Decide();
    /// True while the path follower has a node to steer for.
    bool HasCurrentGoal() const;
    bool IsInPriorityArea(const PriorityArea& area) const;
    void SetBehavioursForDetail(int level);
    /// Smallest free distances to other vessels and to the shore, as environment avoidance
    /// measures them; false when there is nothing to measure with.
    bool MeasureEnvironment(float& nearestVessel, float& nearestShore) const;
    bool HasReachedLastGoal() const;
    void CancelOrdersWhenWrecked();

    // The parts; none calls another while it goes, so they may go in any order. The stored state
    // below points into them and goes first.
    std::unique_ptr<VesselType> typeRecord;
    std::unique_ptr<VesselControl> control;
    std::unique_ptr<IvPSolver> helm;
    std::unique_ptr<CommandHandler> commandHandler;
    /// The base's path-follower pointer refers to it.
    std::unique_ptr<VesselPathFollower> ownedPathFollower;
    AgentConfiguration* configuration = nullptr;
    CoreHarbor::Ship* ship = nullptr;
    bool doPreUpdate = true;
    bool doUpdate = true;
    bool doPostUpdate = true;
    bool doUpdateEveryFrame = false;
    bool doInNavMeshCheck = true;
    bool doLODCheck = false;
    int lodLevel = kFullDetail;
    bool keepDebugTrail = false;
    bool throwAutopilotEvents = false;
    float autopilotMinVesselDistance = 5.0f;
    float autopilotMinShoreDistance = 5.0f;
    float playerCollisionSailDistance = 50.0f;
    bool touchedPlayer = false;
    std::vector<OrloMathLib::Vec3> _debugTrail;
    CoreFramework::Serializer _stateSerializer;
    std::vector<std::unique_ptr<CoreFramework::DataChunk>> _stateChunks;
};
