#pragma once
// Watches the moving objects of a run: trace samples, distances, stops, closest approaches, goals
// and hull overlaps.

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "AgentReadout.h"
#include "SceneWorld.h"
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
    std::vector<BodySample> samples;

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
    const std::string& TraceText() const { return _trace; }
    /// Texts the samples' command and state indexes point into.
    const std::vector<std::string>& Texts() const { return _texts; }

private:
    int TextIndex(const std::string& text);
    /// True when a corner of the vessel's hull lies off the mesh.
    static bool HullOffMesh(const TracedBody& body, const Core::NavMesh& mesh);
    void MeasureHulls(double t);
    /// Closes the pair's overlap, if it had one, at time t.
    void EndOverlap(const std::pair<std::size_t, std::size_t>& pair, double t);

    const SceneWorld& _world;
    EventJournal& _journal;
    const AgentReadout& _readout;
    std::vector<TracedBody> _bodies;
    /// Pairs overlapping now, with the index of their span.
    std::map<std::pair<std::size_t, std::size_t>, std::size_t> _overlapping;
    std::vector<OverlapSpan> _overlaps;
    long _hullOverlaps = 0;
    std::string _trace;
    std::vector<std::string> _texts;
    std::map<std::string, int> _textIndexes;
};

}  // namespace Seasim
