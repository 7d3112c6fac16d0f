/*
 * Follows every traced body of a scene through a run. Start picks ships, people, animals and any
 * object with a track from the world, and records each one's starting pose and agent figures.
 * AfterFrame adds up distance and stopped time, counts goal arrivals and feeds vessel way keeping.
 * MeasureHulls then finds the closest hull gaps and the overlap spans among vessels. Sample writes
 * one trace record per body and keeps a thinned copy for the replay. The other methods walk only
 * the bodies Start collected, and goal arrivals, overlaps and their ends go to the event journal
 * as they happen.
 */
#include "RunRecorder.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Core/ErrorLog.h"
#include "Core/NavMesh.h"
#include "Core/StaticMeshEntity.h"
#include "EventJournal.h"
#include "HullBox.h"
#include "JsonNumbers.h"
#include "JsonText.h"

namespace Seasim {
namespace {

/// Below this speed (m/s) a body counts as stopped.
constexpr double kStoppedSpeed = 0.1;

// Persons, whales and gulls; TraceKind traces them under their own kind name.
bool IsLiving(ObjectKind kind) {
    return kind == ObjectKind::Person || kind == ObjectKind::Whale || kind == ObjectKind::Gull;
}

/// Ships are traced as vessels, people and animals by their kind, everything else as an object.
const char* TraceKind(ObjectKind kind) {
    if (kind == ObjectKind::Ship) {
        return "vessel";
    }
    return IsLiving(kind) ? ObjectKindName(kind) : "object";
}

// A ship, a person, a whale, a gull, or any other object given a non-empty track is traced; a
// still object without a track is left out of the trace.
bool IsTraced(const ObjectSpec& described) {
    return described.kind == ObjectKind::Ship || described.kind == ObjectKind::Person ||
           described.kind == ObjectKind::Whale || described.kind == ObjectKind::Gull ||
           !described.track.empty();
}

/// False when a number of the record (or of a list in it) is NaN or infinite.
bool AllFinite(const nlohmann::ordered_json& record) {
    // Walks the record's values one level at a time and recurses into arrays, so a NaN inside the
    // heading pair is found; integers, texts and booleans always pass.
    for (const auto& value : record) {
        if ((value.is_number_float() && !std::isfinite(value.get<double>())) ||
            (value.is_array() && !AllFinite(value))) {
            return false;
        }
    }
    return true;
}

}  // namespace

// Holds the world, journal and readout by reference, so all three must outlive the recorder.
RunRecorder::RunRecorder(const SceneWorld& world, EventJournal& journal, const AgentReadout& readout)
    : _world(world), _journal(journal), _readout(readout) {}

void RunRecorder::Start() {
    // Clearing first makes a second call start the bodies over rather than add duplicates.
    _bodies.clear();
    for (const PlacedObject& placed : _world.Objects()) {
        if (!IsTraced(*placed.described)) {
            continue;
        }
        TracedBody body;
        body.name = placed.described->name;
        body.kind = TraceKind(placed.described->kind);
        body.object = placed.object;
        body.isVessel = placed.described->kind == ObjectKind::Ship;
        // Without a size, length and width stay 0, which makes the vessel's reach 0 in
        // MeasureHulls.
        if (placed.described->size) {
            body.length = placed.described->size->length;
            body.width = placed.described->size->width;
        }
        AgentView view;
        // A body that is not an agent yet keeps isAgent false; AfterFrame looks it up again each
        // frame.
        if (_readout.ReadAgent(placed.object, view)) {
            body.isAgent = true;
            body.configuration = view.configuration;
            body.vesselClass = view.vesselClass;
            body.wasAtGoal = view.atGoal;
        }
        // The starting position seeds lastX and lastZ, so the first frame's step is measured from
        // it rather than from the origin.
        const OrloMathLib::Vec3d position = placed.object->GetRealPos();
        body.lastX = position.x;
        body.lastZ = position.z;
        _bodies.push_back(body);
    }
}

void RunRecorder::AfterFrame(double t, double dt) {
    for (TracedBody& body : _bodies) {
        const OrloMathLib::Vec3d position = body.object->GetRealPos();
        // Distance is summed in the horizontal x–z plane only; height changes add nothing.
        const double step = std::hypot(position.x - body.lastX, position.z - body.lastZ);
        body.distance += step;
        // A step below kStoppedSpeed × dt counts the frame as stopped: at dt = 0.05 s that is
        // under 0.005 m in the frame.
        if (step < kStoppedSpeed * dt) {
            body.timeStopped += dt;
        }
        body.lastX = position.x;
        body.lastZ = position.z;
        // Agents can be added while the run goes (by triggers), so bodies are looked up again.
        AgentView view;
        if (!_readout.ReadAgent(body.object, view)) {
            continue;
        }
        // On the frame an agent is first found, its at-goal state is only recorded, so an agent
        // that already stands at its goal when it appears is not counted as arriving.
        if (!body.isAgent) {
            body.isAgent = true;
            body.configuration = view.configuration;
            body.vesselClass = view.vesselClass;
            body.wasAtGoal = view.atGoal;
            continue;
        }
        // Every arrival counts, also when the goal index does not move on it: "BackAndForth" and
        // "Circle" come back to the same index, and a skipped goal or a new order moves it without one.
        const bool arrived = view.atGoal && !body.wasAtGoal;
        if (body.isVessel) {
            body.way.AfterFrame(position.x, position.z, body.distance, view, arrived);
        }
        if (arrived) {
            ++body.goalsReached;
            EventJournal::Record record = _journal.Make("goal_reached");
            record["agent"] = body.name;
            record["goal"] = view.goal;
            // With 3 goals, index 2 is the last one: 2 + 1 >= 3.
            record["last"] = view.goal + 1 >= view.goals;
            _journal.Add(std::move(record));
        }
        body.wasAtGoal = view.atGoal;
    }
    // Hulls are measured after every body's lastX and lastZ hold this frame's position, which the
    // sweep reads.
    MeasureHulls(t);
}

// Each frame rebuilds the set of overlapping pairs from scratch and compares it with the previous
// frame's _overlapping to find the spans that ended.
void RunRecorder::MeasureHulls(double t) {
    // Sort and sweep along x: a pair needs the exact test only when its hull gap could be smaller
    // than either vessel's closest gap so far, and that needs the vessels' x-intervals (centre ±
    // reach + closest gap) to meet. Thousands of vessels cost little once their gaps are known.
    struct Extent {
        std::size_t body;
        HullBox hull;
        double reach;
        double low;
        double high;
    };
    std::vector<Extent> extents;
    for (std::size_t i = 0; i < _bodies.size(); ++i) {
        const TracedBody& body = _bodies[i];
        if (body.isVessel) {
            // Every vessel starts as a zero-width interval at its centre x; reach is half the
            // hull's diagonal, e.g. 0.5 × hypot(40, 10) ≈ 20.6 m for a 40 × 10 m vessel.
            extents.push_back({i, HullBox::Of(*static_cast<Core::StaticMeshEntity*>(body.object)),
                               0.5 * std::hypot(body.length, body.width), body.lastX, body.lastX});
        }
    }
    // This first sort orders vessels by centre x, so that index neighbours are the nearest in x;
    // ties go by body index to keep the order the same each run.
    std::sort(extents.begin(), extents.end(), [&](const Extent& a, const Extent& b) {
        return a.low < b.low || (a.low == b.low && a.body < b.body);
    });
    for (std::size_t i = 0; i < extents.size(); ++i) {
        const TracedBody& body = _bodies[extents[i].body];
        // Without a closest gap yet, the distance to a neighbour in x order bounds it from above
        // (a hull gap is never larger than the distance between the centres).
        double bound = body.closestGap;
        if (bound < 0.0) {
            bound = std::numeric_limits<double>::infinity();
            // For i = 0, i − 1 wraps to the largest size_t and fails the range test below, so the
            // first and last vessels look at one neighbour only.
            for (std::size_t j : {i - 1, i + 1}) {
                if (j < extents.size()) {
                    const TracedBody& other = _bodies[extents[j].body];
                    bound = std::min(bound, std::hypot(body.lastX - other.lastX, body.lastZ - other.lastZ));
                }
            }
        }
        // Example: centre x 100, reach 20.6 and bound 50 give the interval 29.4 to 170.6.
        extents[i].low = body.lastX - extents[i].reach - bound;
        extents[i].high = body.lastX + extents[i].reach + bound;
    }
    // Sorted again by the widened intervals' low ends, which lets the sweep below stop at the
    // first interval starting past a's high end.
    std::sort(extents.begin(), extents.end(), [](const Extent& a, const Extent& b) {
        return a.low < b.low || (a.low == b.low && a.body < b.body);
    });
    const auto byBody = [&](std::size_t x, std::size_t y) { return extents[x].body < extents[y].body; };
    std::vector<std::pair<std::size_t, std::size_t>> candidates;
    for (std::size_t a = 0; a < extents.size(); ++a) {
        for (std::size_t b = a + 1; b < extents.size() && extents[b].low <= extents[a].high; ++b) {
            // Each pair is stored with the lower body index first, through byBody, so a pair has
            // one form whatever its place in the sweep.
            candidates.emplace_back(std::min(a, b, byBody), std::max(a, b, byBody));
        }
    }
    // Pairs in the order of the bodies, so that ties and the journal read the same on every run.
    std::sort(candidates.begin(), candidates.end(), [&](const auto& x, const auto& y) {
        return std::pair{extents[x.first].body, extents[x.second].body} <
               std::pair{extents[y.first].body, extents[y.second].body};
    });
    // Built fresh for this frame; MeasurePair fills it with the pairs overlapping now and carries
    // over span indexes from _overlapping.
    std::map<std::pair<std::size_t, std::size_t>, std::size_t> overlapping;
    for (const auto& [a, b] : candidates) {
        MeasurePair(extents[a].body, extents[a].hull, extents[a].reach, extents[b].body, extents[b].hull,
                    extents[b].reach, t, overlapping);
    }
    // Pairs that stopped overlapping (whether or not they met in the sweep) end their span, and can
    // overlap again later.
    for (const auto& [pair, span] : _overlapping) {
        if (overlapping.count(pair) == 0) {
            EndOverlap(span, t);
        }
    }
    // Replaces the previous frame's set, so a pair absent now opens a new span if it overlaps
    // later.
    _overlapping = std::move(overlapping);
}

void RunRecorder::MeasurePair(std::size_t firstIndex, const HullBox& firstHull, double firstReach,
                              std::size_t secondIndex, const HullBox& secondHull, double secondReach,
                              double t,
                              std::map<std::pair<std::size_t, std::size_t>, std::size_t>& overlapping) {
    TracedBody& first = _bodies[firstIndex];
    TracedBody& second = _bodies[secondIndex];
    // Far apart pairs cannot beat either vessel's closest gap: skip the exact test.
    const double centres = std::hypot(first.lastX - second.lastX, first.lastZ - second.lastZ);
    // Example: centres 100 m apart with reaches 20 and 15 give a lower bound of 65 m; if both
    // vessels already have closest gaps under 65 m, the hull test is skipped.
    const double lowerBound = centres - firstReach - secondReach;
    if (first.closestGap >= 0.0 && second.closestGap >= 0.0 && lowerBound > first.closestGap &&
        lowerBound > second.closestGap) {
        return;
    }
    const double gap = firstHull.Gap(secondHull);
    for (auto [self, other] : {std::pair{&first, &second}, std::pair{&second, &first}}) {
        // A strict comparison keeps the first pair found at an equal gap, and both vessels are
        // updated from the same gap.
        if (self->closestGap < 0.0 || gap < self->closestGap) {
            self->closestGap = gap;
            self->closestTo = other->name;
            self->closestAt = t;
        }
    }
    // A gap of zero or less counts as an overlap; a positive gap only updates the closest figures.
    if (gap > 0.0) {
        return;
    }
    const std::pair<std::size_t, std::size_t> key{std::min(firstIndex, secondIndex),
                                                  std::max(firstIndex, secondIndex)};
    const auto open = _overlapping.find(key);
    // A pair already overlapping in the previous frame keeps its span index and raises no new
    // event or count.
    if (open != _overlapping.end()) {
        overlapping[key] = open->second;
        return;
    }
    ++_hullOverlaps;
    // The span's index is its place in _overlaps, which only grows, so indexes stay valid; end −1
    // marks the span open.
    overlapping[key] = _overlaps.size();
    _overlaps.push_back({_bodies[key.first].name, _bodies[key.second].name, t, -1.0});
    EventJournal::Record record = _journal.Make("hull_overlap");
    record["agents"] = {_bodies[key.first].name, _bodies[key.second].name};
    _journal.Add(std::move(record));
}

// Only the span's end and one journal record change here; the pair leaves the overlapping set when
// MeasureHulls replaces _overlapping.
void RunRecorder::EndOverlap(std::size_t spanIndex, double t) {
    OverlapSpan& span = _overlaps[spanIndex];
    span.end = t;
    EventJournal::Record record = _journal.Make("hull_overlap_ended");
    record["agents"] = {span.first, span.second};
    record["duration_s"] = JsonNumbers::Time(t - span.start);
    _journal.Add(std::move(record));
}

// Returns at the first hull corner for which FindPolygon finds no polygon; the corners' x and z
// are narrowed to float and their height is set to 0.
bool RunRecorder::HullOffMesh(const TracedBody& body, const Core::NavMesh& mesh) {
    const HullBox hull = HullBox::Of(*static_cast<Core::StaticMeshEntity*>(body.object));
    for (const HullBox::Point& corner : hull.Corners()) {
        const OrloMathLib::Vec3 point(static_cast<float>(corner[0]), 0.0f, static_cast<float>(corner[1]));
        if (mesh.FindPolygon(point, -1.0f) == nullptr) {
            return true;
        }
    }
    return false;
}

// Linear search returning the first body with the name; a later body of the same name is never
// found.
const TracedBody* RunRecorder::FindBody(const std::string& name) const {
    for (const TracedBody& body : _bodies) {
        if (body.name == name) {
            return &body;
        }
    }
    return nullptr;
}

// Summed over all bodies, though only vessel agents ever raise offMeshSamples.
long RunRecorder::OffMeshSamples() const {
    long count = 0;
    for (const TracedBody& body : _bodies) {
        count += body.offMeshSamples;
    }
    return count;
}

void RunRecorder::KeepForReplay(TracedBody& body, const BodySample& sample) {
    // With stride s, only trace samples 0, s, 2s, … are kept, counted by traceSamples before it is
    // raised.
    if (body.traceSamples % body.replayStride == 0) {
        body.samples.push_back(sample);
    }
    ++body.traceSamples;
    body.lastSample = sample;
    // Example: at stride 1, the 3601st kept sample triggers thinning to indexes 0, 2, …, 3600,
    // that is 1801 samples, and the stride becomes 2, so trace sample 3602 is the next one kept.
    if (body.samples.size() > kMaxReplaySamples) {
        // Keep the samples at even places: every (2 × stride)-th trace sample from the first.
        std::size_t kept = 0;
        for (std::size_t i = 0; i < body.samples.size(); i += 2) {
            body.samples[kept++] = body.samples[i];
        }
        body.samples.resize(kept);
        body.replayStride *= 2;
    }
}

int RunRecorder::TextIndex(const std::string& text) {
    // Empty text maps to −1, matching BodySample's "none"; other texts get their place in _texts.
    return text.empty() ? -1 : static_cast<int>(_texts.Index(text));
}

void RunRecorder::Sample(double t) {
    for (TracedBody& body : _bodies) {
        const OrloMathLib::Vec3d position = body.object->GetRealPos();
        const double yaw = body.object->GetRotYPR().x;
        AgentView view;
        // The readout is asked again at each sample, so an agent the readout no longer finds is
        // traced as a plain body this time.
        const bool agent = body.isAgent && _readout.ReadAgent(body.object, view);
        BodySample sample;
        sample.t = JsonNumbers::Time(t);
        sample.x = JsonNumbers::Measure(position.x);
        sample.z = JsonNumbers::Measure(position.z);
        sample.y = JsonNumbers::Measure(position.y);
        sample.yaw = JsonNumbers::Measure(yaw);
        if (agent && view.hasControl) {
            sample.speed = JsonNumbers::Measure(view.speed);
            sample.targetSpeed = JsonNumbers::Measure(view.targetSpeed);
        } else if (body.traceSamples > 0 && t > body.lastSample.t) {
            const BodySample& previous = body.lastSample;
            sample.speed = JsonNumbers::Measure(std::hypot(sample.x - previous.x, sample.z - previous.z) /
                                                (t - previous.t));
        }
        if (agent) {
            sample.command = TextIndex(view.command);
            sample.state = TextIndex(view.state);
            sample.goal = view.goal;
            sample.goals = view.goals;
            sample.animation = view.animation;
        }
        KeepForReplay(body, sample);
        // Only vessel agents whose view carries a mesh are checked; the count and the off_mesh
        // flag share the result.
        const bool offMesh = agent && body.isVessel && view.mesh != nullptr && HullOffMesh(body, *view.mesh);
        if (offMesh) {
            ++body.offMeshSamples;
        }

        nlohmann::ordered_json record;
        record["t"] = sample.t;
        record["agent"] = body.name;
        record["kind"] = body.kind;
        record["x"] = sample.x;
        record["y"] = JsonNumbers::Measure(position.y);
        record["z"] = sample.z;
        record["yaw"] = sample.yaw;
        // Heading as a unit x–z vector derived from yaw; at yaw 0 it points along +z.
        record["heading"] = {JsonNumbers::Measure(-std::sin(yaw)), JsonNumbers::Measure(std::cos(yaw))};
        record["speed"] = sample.speed;
        if (agent && view.hasControl) {
            record["target_speed"] = sample.targetSpeed;
        }
        if (agent && !view.command.empty()) {
            record["command"] = view.command;
        }
        if (agent && !view.state.empty()) {
            record["state"] = view.state;
        }
        if (agent && view.animation >= 0) {
            record["animation"] = view.animation;
        }
        if (agent && view.goals >= 0) {
            record["goal"] = view.goal;
            record["goals"] = view.goals;
        }
        if (offMesh) {
            record["off_mesh"] = true;
        }
        // Each record goes out at once; optional fields appear only when the agent supplies them.
        WriteTraceRecord(body.name, sample.t, record);
    }
}

void RunRecorder::WriteTraceRecord(const std::string& name, double t, const nlohmann::ordered_json& record) {
    // A record with a non-finite number is counted and logged but still written.
    if (!AllFinite(record)) {
        ++_nonFiniteSamples;
        const std::string line = "seasim: a number that is not finite in the trace of " + name +
                                 " at t = " + std::to_string(t) + " s: " + DumpJson(record);
        Core::ErrorLog::Append(line.c_str());
    }
    // Without SetTraceOutput nothing is written, but non-finite numbers are still counted.
    if (_trace != nullptr) {
        *_trace << DumpJson(record) << '\n';
    }
}

}  // namespace Seasim
