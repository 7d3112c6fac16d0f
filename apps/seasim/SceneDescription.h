#pragma once
// What a scene file describes, checked and in plain records: run settings, meshes, objects, script,
// orders and expectations.

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace Seasim {

/// Frame step, length, seed and clock of a run.
struct RunSettings {
    /// Bounds that keep a run's frames, samples and memory finite whatever a file asks for.
    static constexpr double kMinStep = 0.001;
    static constexpr double kMaxDt = 1.0;
    static constexpr double kMaxDuration = 604800.0;
    static constexpr double kMaxFrames = 1e7;
    static constexpr double kMaxSamples = 2e5;

    double dt = 0.05;
    double duration = 60.0;
    std::uint32_t seed = 1;
    bool realtime = false;
    double sampleEvery = 1.0;

    /// What each setting must be, for messages.
    static const char* DtBounds() { return "a frame step from 0.001 to 1 s"; }
    static const char* DurationBounds() { return "a duration above 0 and at most 604800 s (a week)"; }
    static const char* SampleBounds() { return "a sample interval from 0.001 to 604800 s"; }
    static bool DtAdmitted(double value) { return value >= kMinStep && value <= kMaxDt; }
    static bool DurationAdmitted(double value) { return value > 0.0 && value <= kMaxDuration; }
    static bool SampleAdmitted(double value) { return value >= kMinStep && value <= kMaxDuration; }
    /// Empty when the settings fit together; otherwise what is expected of them and why.
    std::string CombinedFault() const;
};

/// A navigation mesh file named by the scene.
struct MeshSpec {
    std::string name;
    /// The path as written in the scene and the path resolved against the scene's folder.
    std::string writtenPath;
    std::string resolvedPath;
    std::string jsonPath;
    /// Where the file's origin is placed in the world (a deck on a moored ship, a terminal ashore).
    std::array<double, 3> offset{};
};

/// Kinds of objects a scene places.
enum class ObjectKind { Ship, Buoy, Entity, Person, Whale, Gull, Object };

/// Hull or body size in metres (length along the heading).
struct ObjectSize {
    double length = 0.0;
    double width = 0.0;
    double draught = 0.0;
    double height = 0.0;
};

/// A ship's physics-model figures as its host would set them; a value below zero keeps the model's own.
struct HandlingSpec {
    double maxSpeed = -1.0;
    double preferredSpeed = -1.0;
    double acceleration = -1.0;
    double deceleration = -1.0;
    double peakSpeed = -1.0;
    double turnRateAtRest = -1.0;
    double turnRateAtPeak = -1.0;
    double turnRateAtMaxSpeed = -1.0;
};

/// One timed pose of a scripted track.
struct TrackPose {
    double t = 0.0;
    std::array<double, 3> position{};
    /// The object's own yaw (radians).
    double yaw = 0.0;
};

/// A placed object of the scene.
struct ObjectSpec {
    std::string name;
    ObjectKind kind = ObjectKind::Object;
    std::array<double, 3> position{};
    /// The object's own yaw (radians): it faces (−sin yaw, 0, cos yaw).
    double yaw = 0.0;
    std::optional<ObjectSize> size;
    int scenarioId = -1;
    std::string vesselClass;
    /// Dynamics actor parameters ("SpeedOverGround", "Damage"); a ship without them has no actor.
    std::optional<std::map<std::string, double>> dynamics;
    /// Physics-model figures handed to the ship's vessel agent.
    std::optional<HandlingSpec> handling;
    std::string entityName;
    std::vector<TrackPose> track;
    std::string jsonPath;
};

/// Kinds of script steps.
enum class StepKind { Command, Import, Log };

/// One script step: a channel command with its links, an import of stored text, or a log line.
struct ScriptStep {
    StepKind kind = StepKind::Command;
    std::string jsonPath;
    /// Command: the display name and the links as written (checked against the command's table
    /// when the script is bound).
    std::string command;
    nlohmann::json links = nlohmann::json::object();
    /// Steps of the links written as a list of step objects (trigger links), by link name.
    std::map<std::string, std::vector<ScriptStep>> triggers;
    /// Import: the variable holding the target, and the text (read from text_file when given).
    std::string importTarget;
    std::string text;
    std::string textFile;
    /// Log: the line written to the events file.
    std::string logText;
};

/// Orders a scene can give a vessel agent.
enum class OrderKind {
    Stop,
    FollowPath,
    ResumePath,
    ApplySpeed,
    ApplyFullSpeed,
    FacePoint,
    FaceObject,
    FollowObject,
    ApproachObject,
    AbandonObject
};

/// A timed order for an agent held by a script variable.
struct OrderSpec {
    double at = 0.0;
    std::string agent;
    OrderKind kind = OrderKind::Stop;
    std::string orderName;
    std::vector<std::array<double, 2>> goals;
    /// Path-follow mode key, empty when the order keeps the follower's mode.
    std::string mode;
    bool takeYaw = false;
    double speed = 0.0;
    std::array<double, 2> point{};
    std::string object;
    std::string jsonPath;
};

/// An encounter the run must have had: one vessel giving way to another, optionally under a named
/// rule, turning to a side, with the other's decision and a least closest approach.
struct EncounterExpectation {
    std::string giveWay;
    std::string to;
    std::string rule;
    /// "starboard" or "port"; empty: not checked.
    std::string turn;
    /// The other vessel's decision, "stand_on" or "give_way"; empty: not checked.
    std::string other;
    double minClosest = -1.0;
    std::string jsonPath;
};

/// Checks made after the run.
struct Expectations {
    std::optional<long> hullOverlaps;
    std::optional<long> errorLogLines;
    std::map<std::string, long> goalsReached;
    std::map<std::string, std::vector<std::string>> events;
    std::map<std::string, double> minDistance;
    std::optional<long> offMeshSamples;
    std::vector<EncounterExpectation> encounters;
    /// $agent → the largest distance off its planned way allowed (m).
    std::map<std::string, double> largestOffWay;
    /// $agent → the largest ratio of sailed to planned distance allowed over its finished legs.
    std::map<std::string, double> sailedToPlanned;
};

/// A whole scene file.
struct SceneDescription {
    std::string file;
    std::string folder;
    std::string name;
    RunSettings run;
    std::vector<MeshSpec> meshes;
    std::vector<ObjectSpec> objects;
    std::vector<ScriptStep> script;
    std::vector<OrderSpec> orders;
    Expectations expect;
    /// Animation durations by kind ("Whale", "Seagull") and code, overriding the host's own.
    std::map<std::string, std::map<int, double>> animationDurations;
    /// The "crowds" list as written (read and checked by CrowdScene).
    nlohmann::json crowds;

    const ObjectSpec* FindObject(const std::string& objectName) const;
    const MeshSpec* FindMesh(const std::string& meshName) const;
};

/// Names of object kinds and order kinds as scene files write them, in the order of the enumerations.
const std::vector<std::string>& ObjectKindNames();
const std::vector<std::string>& OrderKindNames();
const char* ObjectKindName(ObjectKind kind);
const char* OrderKindName(OrderKind kind);

}  // namespace Seasim
