#include "RunRecorder.h"

#include <cmath>

#include "Core/NavMesh.h"
#include "Core/StaticMeshEntity.h"
#include "EventJournal.h"
#include "HullBox.h"
#include "JsonNumbers.h"

namespace Seasim {
namespace {

/// Below this speed (m/s) a body counts as stopped.
constexpr double kStoppedSpeed = 0.1;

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

bool IsTraced(const ObjectSpec& described) {
    return described.kind == ObjectKind::Ship || described.kind == ObjectKind::Person ||
           described.kind == ObjectKind::Whale || described.kind == ObjectKind::Gull ||
           !described.track.empty();
}

}  // namespace

RunRecorder::RunRecorder(const SceneWorld& world, EventJournal& journal, const AgentReadout& readout)
    : _world(world), _journal(journal), _readout(readout) {}

void RunRecorder::Start() {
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
        if (placed.described->size) {
            body.length = placed.described->size->length;
            body.width = placed.described->size->width;
        }
        AgentView view;
        if (_readout.ReadAgent(placed.object, view)) {
            body.isAgent = true;
            body.configuration = view.configuration;
            body.vesselClass = view.vesselClass;
            body.wasAtGoal = view.atGoal;
        }
        const OrloMathLib::Vec3d position = placed.object->GetRealPos();
        body.lastX = position.x;
        body.lastZ = position.z;
        _bodies.push_back(body);
    }
}

void RunRecorder::AfterFrame(double t, double dt) {
    for (TracedBody& body : _bodies) {
        const OrloMathLib::Vec3d position = body.object->GetRealPos();
        const double step = std::hypot(position.x - body.lastX, position.z - body.lastZ);
        body.distance += step;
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
            record["last"] = view.goal + 1 >= view.goals;
            _journal.Add(std::move(record));
        }
        body.wasAtGoal = view.atGoal;
    }
    MeasureHulls(t);
}

void RunRecorder::MeasureHulls(double t) {
    std::vector<std::size_t> vessels;
    std::vector<HullBox> hulls;
    for (std::size_t i = 0; i < _bodies.size(); ++i) {
        if (_bodies[i].isVessel) {
            vessels.push_back(i);
            hulls.push_back(HullBox::Of(*static_cast<Core::StaticMeshEntity*>(_bodies[i].object)));
        }
    }
    for (std::size_t a = 0; a < vessels.size(); ++a) {
        TracedBody& first = _bodies[vessels[a]];
        for (std::size_t b = a + 1; b < vessels.size(); ++b) {
            TracedBody& second = _bodies[vessels[b]];
            // Far apart pairs cannot beat either vessel's closest gap: skip the exact test.
            const double centres = std::hypot(first.lastX - second.lastX, first.lastZ - second.lastZ);
            const double reach =
                0.5 * (std::hypot(first.length, first.width) + std::hypot(second.length, second.width));
            const double lowerBound = centres - reach;
            if (first.closestGap >= 0.0 && second.closestGap >= 0.0 && lowerBound > first.closestGap &&
                lowerBound > second.closestGap) {
                EndOverlap({vessels[a], vessels[b]}, t);
                continue;
            }
            const double gap = hulls[a].Gap(hulls[b]);
            for (auto [self, other] : {std::pair{&first, &second}, std::pair{&second, &first}}) {
                if (self->closestGap < 0.0 || gap < self->closestGap) {
                    self->closestGap = gap;
                    self->closestTo = other->name;
                    self->closestAt = t;
                }
            }
            const std::pair<std::size_t, std::size_t> key{vessels[a], vessels[b]};
            const bool overlapping = gap == 0.0;
            if (overlapping && _overlapping.emplace(key, _overlaps.size()).second) {
                ++_hullOverlaps;
                _overlaps.push_back({first.name, second.name, t, -1.0});
                EventJournal::Record record = _journal.Make("hull_overlap");
                record["agents"] = {first.name, second.name};
                _journal.Add(std::move(record));
            } else if (!overlapping) {
                EndOverlap(key, t);
            }
        }
    }
}

void RunRecorder::EndOverlap(const std::pair<std::size_t, std::size_t>& pair, double t) {
    const auto open = _overlapping.find(pair);
    if (open == _overlapping.end()) {
        return;
    }
    OverlapSpan& span = _overlaps[open->second];
    span.end = t;
    _overlapping.erase(open);
    EventJournal::Record record = _journal.Make("hull_overlap_ended");
    record["agents"] = {span.first, span.second};
    record["duration_s"] = JsonNumbers::Time(t - span.start);
    _journal.Add(std::move(record));
}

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

const TracedBody* RunRecorder::FindBody(const std::string& name) const {
    for (const TracedBody& body : _bodies) {
        if (body.name == name) {
            return &body;
        }
    }
    return nullptr;
}

long RunRecorder::OffMeshSamples() const {
    long count = 0;
    for (const TracedBody& body : _bodies) {
        count += body.offMeshSamples;
    }
    return count;
}

int RunRecorder::TextIndex(const std::string& text) {
    if (text.empty()) {
        return -1;
    }
    const auto [it, added] = _textIndexes.emplace(text, static_cast<int>(_texts.size()));
    if (added) {
        _texts.push_back(text);
    }
    return it->second;
}

void RunRecorder::Sample(double t) {
    for (TracedBody& body : _bodies) {
        const OrloMathLib::Vec3d position = body.object->GetRealPos();
        const double yaw = body.object->GetRotYPR().x;
        AgentView view;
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
        } else if (!body.samples.empty() && t > body.samples.back().t) {
            const BodySample& previous = body.samples.back();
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
        body.samples.push_back(sample);
        if (agent && body.isVessel && view.mesh != nullptr && HullOffMesh(body, *view.mesh)) {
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
        _trace += record.dump();
        _trace += '\n';
    }
}

}  // namespace Seasim
