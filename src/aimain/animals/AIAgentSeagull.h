#pragma once
// A seagull: floats, swims, walks and sits on objects, takes off, flies, glides and lands.

#include <memory>
#include <string>
#include <vector>

#include "OrloMathLib/OrloMathLib.h"
#include "aimain/animals/AnimalAgent.h"

namespace Core {
class Scenario;
}

/// One seagull. Each update: water level, its place on the object it stands on, then the current
/// state's Execute, which also moves it; then the object takes the pose. A gull with a perch keeps
/// near it and comes back to land on it, or on the water beside it.
class AIAgentSeagull : public AnimalAgent<AIAgentSeagull> {
public:
    static constexpr float kSwimSpeed = 0.4f;
    static constexpr float kWalkSpeed = 0.35f;
    static constexpr float kFlySpeed = 9.0f;
    static constexpr float kGlideSpeed = 7.0f;
    /// Climb rate while taking off from the water, and the forward speed reached meanwhile.
    static constexpr float kTakeOffClimb = 2.5f;
    static constexpr float kTakeOffSpeed = 4.0f;
    /// Flight goals lie this high above the water.
    static constexpr float kLowestFlight = 10.0f;
    static constexpr float kHighestFlight = 25.0f;
    /// Turn rate in flight (rad/s).
    static constexpr float kTurnRate = 1.2f;
    /// Within this distance of its landing point a flying gull starts the landing.
    static constexpr float kApproachDistance = 40.0f;
    /// Horizontal speed on the final approach.
    static constexpr float kLandingSpeed = 3.0f;
    /// After this many seconds aloft a goal drawing may send the gull home to land.
    static constexpr float kSortieSeconds = 10.0f;

    explicit AIAgentSeagull(Core::I3DObject* object);
    ~AIAgentSeagull() override;

    static const char* ClassName() { return "AIAgentSeagull"; }
    static const char* StateCheckText() { return "_currentState && pNewState"; }
    const char* GetAnimationKind() const override { return "Seagull"; }

    /// Takes the position from the object; it is the home of a gull without a perch.
    void Init() override;
    bool Update(float dt) override;

    /// Gives the gull an object to belong to (null: none); a gull on its old perch flies off.
    void SetPerch(Core::I3DObject* object);
    Core::I3DObject* GetPerch() const { return perch; }
    /// The perch went away: a gull standing on it takes off, one landing on it lands on the water.
    void LosePerch();
    /// The perch's entity id in the main's scenario; -1 without a perch, scenario or id.
    int GetPerchId() const;
    /// Larger horizontal side of the perch's box (0 for a perch without one).
    float GetPerchExtent() const;
    /// Horizontal distance to the perch.
    float GetPerchDistance() const;
    /// The perch test of the water states: too far from the perch (beyond twice its extent), or
    /// closer than 20 m to its side. False without a perch.
    bool WantsBackToPerch() const;

    /// A take-off starts a new flight: nothing planned yet.
    void BeginFlight();
    /// With rand/32767 × 50 > 45, and unless an object landing is planned, a new flight goal
    /// within `limit` of home; after kSortieSeconds aloft the drawing may plan the landing instead.
    void DrawFlightGoal(float limit);
    /// The gull touched down: on the object when landOnObject, else on the water.
    void TouchDown();
    /// The gull leaves the object it stood on.
    void LeaveObject();

    // Movement laws the states call.
    /// Rides the water surface, still.
    void FloatOnWater();
    void SwimMovement();
    void TakeOffMovement();
    /// Flies towards the goal or the planned landing; close to the landing point it changes to
    /// `Land` or `LandInWater`.
    void FlightMovement(bool gliding);
    void LandingMovement();
    void WalkMovement();

    const OrloMathLib::Vec3& GetHeading() const { return _heading; }
    const OrloMathLib::Vec3& GetFlightGoal() const { return _flightGoal; }
    const OrloMathLib::Vec3& GetLandingPoint() const { return _landingPoint; }
    bool IsLandingPlanned() const { return _landingPlanned; }
    float GetFlightTime() const { return _flightTime; }

    /// Stored text of the agent ("AIAgent" block: the perch as a scenario entity id).
    int Export(int serializerFlag, std::string& output, int depth) override;
    int Import(int serializerFlag, std::string& input) override;

    bool onObject = false;
    bool landOnObject = false;
    Core::I3DObject* perch = nullptr;  // not owned
    OrloMathLib::Vec3 velocity;
    float height = 0.0f;
    float waterLevel = 0.0f;
    float landingHeight = 0.0f;
    /// Where a gull without a perch stays around.
    OrloMathLib::Vec3 home;

protected:
    /// Landing keeps the stateTime of the flight: the new animation is fly (4) or glide (5).
    bool KeepsStateTime() const override { return animation == 4 || animation == 5; }

private:
    Core::Scenario* GetScenario() const;
    /// Plans the landing at the perch: on it, or on the water in the ring its water test allows.
    void PlanPerchLanding();
    /// Plans a landing on the water at the point, when the point is on the mesh.
    bool PlanWaterLanding(const OrloMathLib::Vec3& point);
    bool IsOnWaterMesh(const OrloMathLib::Vec3& point) const;
    /// Top face of the perch's own box in its frame; false without a box.
    bool GetPerchTop(OrloMathLib::Vec3& minCorner, OrloMathLib::Vec3& maxCorner) const;
    void TurnTowards(const OrloMathLib::Vec3& direction, float maxTurn);
    void WritePose();
    /// Takes the perch's frame and extent again when it has moved or turned since the last look.
    void RefreshPerchFrame() const;
    OrloMathLib::Vec3 PerchToWorld(const OrloMathLib::Vec3& local) const;

    OrloMathLib::Vec3 _flightGoal;
    OrloMathLib::Vec3 _landingPoint;
    /// Landing point or standing place on the perch, in the perch's frame.
    OrloMathLib::Vec3 _perchOffset;
    bool _landingPlanned = false;
    float _flightTime = 0.0f;
    int _storedPerchId = -1;
    // What the gull last saw of its perch: pose, frame and extent.
    mutable bool _perchFrameValid = false;
    mutable OrloMathLib::Vec3d _perchPosition;
    mutable OrloMathLib::Vec3 _perchAngles;
    mutable OrloMathLib::Matrix _perchWorld;
    mutable float _perchExtent = 0.0f;
    // The pose last written to the object.
    OrloMathLib::Vec3 _writtenPosition{3.4e38f, 0.0f, 0.0f};
    OrloMathLib::Vec3 _writtenHeading;
};
