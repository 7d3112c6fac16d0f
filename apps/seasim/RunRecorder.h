#pragma once
// Watches the moving objects of a run: trace samples, distances, stops, closest approaches, goals
// and hull overlaps.

#include <map>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "AgentReadout.h"
#include "HullBox.h"
#include "SceneWorld.h"
#include "TextTable.h"
#include "WayKeeping.h"

namespace Seasim {

class EventJournal;

/// One replay sample of a body: time, position, yaw, speed, target speed, the indexes of its
/// command and state texts (−1 when it has none), its goal, its height and an animal's animation.
struct BodySample {
    double t = 0.0;
    double x = 0.0;
    double z = 0.0;
    double yaw = 0.0;
    double speed = 0.0;
    double targetSpeed = 0.0;
    int command = -1;
    int state = -1;
    int goal = -1;
    int goals = -1;
    /// Height, and the animation code of an animal (−1 for other bodies).
    double y = 0.0;
    int animation = -1;
};

/// A moving object of the run (vessel, person, animal or tracked object) and its figures.
struct TracedBody {
    std::string name;
    /// "vessel", "person", "whale", "gull" or "object".
    std::string kind;
    Core::SceneObject* object = nullptr;
    bool isVessel = false;
    double length = 0.0;
    double width = 0.0;
    std::string configuration;
    std::string vesselClass;
    bool isAgent = false;

    double distance = 0.0;
    double timeStopped = 0.0;
    /// Smallest gap between this vessel's hull and any other's, and that vessel.
    double closestGap = -1.0;
    std::string closestTo;
    double closestAt = 0.0;
    long goalsReached = 0;
    /// Sailed against planned, and the largest distance off the planned way (vessel agents).
    WayKeeping way;
    /// Trace samples with a hull corner off the agent's navigation mesh.
    long offMeshSamples = 0;
    /// Samples for the replay: every replayStride-th trace sample, at most kMaxReplaySamples.
    std::vector<BodySample> samples;
    long replayStride = 1;
    long traceSamples = 0;
    /// The latest trace sample (kept or not), for the speed of bodies without a control.
    BodySample lastSample;

    double lastX = 0.0;
    double lastZ = 0.0;
    bool wasAtGoal = false;
};

/// A stretch of time during which two vessels' hulls overlapped; `end` is negative while it lasts.
struct OverlapSpan {
    std::string first;
    std::string second;
    double start = 0.0;
    double end = -1.0;
};

/// Updated after every frame; samples the trace at the scene's interval.
class RunRecorder {
public:
    /// Replay samples kept per body: an hour at one sample a second; longer runs keep every second
    /// (fourth, …) sample, so that memory stays flat however long a run goes.
    static constexpr std::size_t kMaxReplaySamples = 3600;

    RunRecorder(const SceneWorld& world, EventJournal& journal, const AgentReadout& readout);

    /// Takes the starting poses and the agents' names; call once after the script ran.
    void Start();
    /// Measures the frame that just ended at time t.
    void AfterFrame(double t, double dt);
    /// Writes one trace record per body for time t.
    void Sample(double t);

    const std::vector<TracedBody>& Bodies() const { return _bodies; }
    /// The body of that name, or null.
    const TracedBody* FindBody(const std::string& name) const;
    long HullOverlaps() const { return _hullOverlaps; }
    /// Every hull overlap in the order they began; one still lasting has a negative end.
    const std::vector<OverlapSpan>& Overlaps() const { return _overlaps; }
    /// Trace samples of all vessels with a hull corner off their mesh.
    long OffMeshSamples() const;
    /// Trace records that held a number that is not finite (written as null, each logged).
    long NonFiniteSamples() const { return _nonFiniteSamples; }
    /// The trace goes to this stream as it is sampled, so a long run does not hold it in memory.
    void SetTraceOutput(std::ostream* trace) { _trace = trace; }
    /// Writes one trace record of the named body at time t; a number in it that is not finite is
    /// counted and logged (and written as null).
    void WriteTraceRecord(const std::string& name, double t, const nlohmann::ordered_json& record);
    /// Texts the samples' command and state indexes point into.
    const std::vector<std::string>& Texts() const { return _texts.Texts(); }

private:
    int TextIndex(const std::string& text);
    static void KeepForReplay(TracedBody& body, const BodySample& sample);
    /// True when a corner of the vessel's hull lies off the mesh.
    static bool HullOffMesh(const TracedBody& body, const Core::NavMesh& mesh);
    void MeasureHulls(double t);
    /// Closes an overlap span at time t.
    void EndOverlap(std::size_t spanIndex, double t);
    /// Closest gaps and overlap of one pair of vessels; overlapping collects the pairs that overlap now.
    void MeasurePair(std::size_t firstIndex, const HullBox& firstHull, double firstReach,
                     std::size_t secondIndex, const HullBox& secondHull, double secondReach, double t,
                     std::map<std::pair<std::size_t, std::size_t>, std::size_t>& overlapping);

    const SceneWorld& _world;
    EventJournal& _journal;
    const AgentReadout& _readout;
    std::vector<TracedBody> _bodies;
    /// Pairs overlapping now, with the index of their span.
    std::map<std::pair<std::size_t, std::size_t>, std::size_t> _overlapping;
    std::vector<OverlapSpan> _overlaps;
    long _hullOverlaps = 0;
    long _nonFiniteSamples = 0;
    std::ostream* _trace = nullptr;
    TextTable _texts;
};

}  // namespace Seasim
