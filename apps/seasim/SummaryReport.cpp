#include "SummaryReport.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "EventJournal.h"
#include "JsonNumbers.h"
#include "RunRecorder.h"

namespace Seasim {
namespace {

std::string Format(const char* format, double value) {
    char text[64];
    std::snprintf(text, sizeof(text), format, value);
    return text;
}

/// Sailed over planned on the finished legs (1 when none finished).
double SailedToPlanned(const TracedBody& body) {
    return body.way.PlannedMetres() > 0.0 ? body.way.SailedMetres() / body.way.PlannedMetres() : 1.0;
}

const TracedBody* FindBody(const RunRecorder& recorder, const std::string& name) {
    for (const TracedBody& body : recorder.Bodies()) {
        if (body.name == name) {
            return &body;
        }
    }
    return nullptr;
}

}  // namespace

SummaryReport::SummaryReport(const SceneDescription& scene, const RunRecorder& recorder,
                             const EventJournal& journal, RunFigures figures)
    : _scene(scene), _recorder(recorder), _journal(journal), _figures(std::move(figures)) {
    std::sort(_figures.frameMilliseconds.begin(), _figures.frameMilliseconds.end());
}

double SummaryReport::FrameQuantile(double q) const {
    const std::vector<double>& times = _figures.frameMilliseconds;
    if (times.empty()) {
        return 0.0;
    }
    const auto rank = static_cast<std::size_t>(std::ceil(q * static_cast<double>(times.size())));
    return times[std::min(times.size() - 1, rank == 0 ? 0 : rank - 1)];
}

nlohmann::ordered_json SummaryReport::ToJson() const {
    nlohmann::ordered_json summary;
    summary["scene"] = _scene.name;
    summary["file"] = _scene.file;
    summary["seed"] = _figures.seed;
    summary["dt"] = _figures.dt;
    summary["clock"] = _figures.realtime ? "realtime" : "simulated";
    summary["frames"] = _figures.frames;
    summary["simulated_s"] = JsonNumbers::Time(_figures.simulatedSeconds);
    summary["wall_s"] = JsonNumbers::Time(_figures.wallSeconds);
    summary["speed_up"] = _figures.wallSeconds > 0.0
                              ? JsonNumbers::Measure(_figures.simulatedSeconds / _figures.wallSeconds)
                              : 0.0;
    nlohmann::ordered_json bodies = nlohmann::ordered_json::array();
    const auto& eventCounts = _journal.AgentEventCounts();
    for (const TracedBody& body : _recorder.Bodies()) {
        nlohmann::ordered_json entry;
        entry["name"] = body.name;
        entry["kind"] = body.kind;
        entry["agent"] = body.isAgent;
        if (!body.configuration.empty()) {
            entry["configuration"] = body.configuration;
        }
        entry["distance_m"] = JsonNumbers::Measure(body.distance);
        entry["goals_reached"] = body.goalsReached;
        entry["time_stopped_s"] = JsonNumbers::Time(body.timeStopped);
        if (body.isVessel && body.closestGap >= 0.0) {
            entry["closest_approach"] = {{"gap_m", JsonNumbers::Measure(body.closestGap)},
                                         {"to", body.closestTo},
                                         {"t", JsonNumbers::Time(body.closestAt)}};
        }
        if (body.isVessel && body.isAgent) {
            const WayKeeping& way = body.way;
            entry["way"] = {{"legs", way.Legs()},
                            {"planned_m", JsonNumbers::Measure(way.PlannedMetres())},
                            {"sailed_m", JsonNumbers::Measure(way.SailedMetres())},
                            {"sailed_to_planned", JsonNumbers::Measure(SailedToPlanned(body))},
                            {"largest_off_way_m", JsonNumbers::Measure(way.LargestOffWay())},
                            {"off_mesh_samples", body.offMeshSamples}};
        }
        const auto count = eventCounts.find(body.name);
        entry["events"] = count == eventCounts.end() ? 0L : count->second;
        bodies.push_back(entry);
    }
    summary["bodies"] = bodies;
    nlohmann::ordered_json encounters = nlohmann::ordered_json::array();
    for (const EventJournal::Record& record : _journal.Records()) {
        if (record["type"] == "encounter") {
            encounters.push_back(record);
        }
    }
    summary["encounters"] = encounters;
    summary["hull_overlaps"] = _recorder.HullOverlaps();
    summary["off_mesh_samples"] = _recorder.OffMeshSamples();
    summary["non_finite_samples"] = _recorder.NonFiniteSamples();
    summary["error_log_lines"] = _figures.errorLogLines;
    summary["script_failures"] = _figures.scriptFailures;
    summary["frame_ms"] = {{"median", JsonNumbers::Measure(FrameQuantile(0.5))},
                           {"p99", JsonNumbers::Measure(FrameQuantile(0.99))},
                           {"max", JsonNumbers::Measure(FrameQuantile(1.0))}};
    return summary;
}

std::string SummaryReport::Table() const {
    std::string text;
    char line[256];
    std::snprintf(line, sizeof(line),
                  "%s: %.1f s simulated in %.2f s (%.0fx), %ld frames of %.3g s, seed %u\n",
                  _scene.name.empty() ? _scene.file.c_str() : _scene.name.c_str(), _figures.simulatedSeconds,
                  _figures.wallSeconds,
                  _figures.wallSeconds > 0.0 ? _figures.simulatedSeconds / _figures.wallSeconds : 0.0,
                  _figures.frames, _figures.dt, static_cast<unsigned>(_figures.seed));
    text += line;
    std::snprintf(line, sizeof(line), "%-16s %-7s %10s %6s %9s %22s %7s %10s %9s\n", "name", "kind",
                  "sailed m", "goals", "stopped s", "closest approach", "events", "sail/plan", "off way m");
    text += line;
    const auto& eventCounts = _journal.AgentEventCounts();
    for (const TracedBody& body : _recorder.Bodies()) {
        std::string closest = "-";
        if (body.isVessel && body.closestGap >= 0.0) {
            closest = Format("%.1f m ", body.closestGap) + body.closestTo;
        }
        std::string ratio = "-";
        std::string offWay = "-";
        if (body.isVessel && body.isAgent) {
            ratio = body.way.Legs() > 0 ? Format("%.3f", SailedToPlanned(body)) : "-";
            offWay = Format("%.1f", body.way.LargestOffWay());
        }
        const auto count = eventCounts.find(body.name);
        std::snprintf(line, sizeof(line), "%-16.16s %-7s %10.1f %6ld %9.1f %22.22s %7ld %10s %9s\n",
                      body.name.c_str(), body.kind.c_str(), body.distance, body.goalsReached,
                      body.timeStopped, closest.c_str(), count == eventCounts.end() ? 0L : count->second,
                      ratio.c_str(), offWay.c_str());
        text += line;
    }
    long encounters = 0;
    for (const EventJournal::Record& record : _journal.Records()) {
        if (record["type"] == "encounter" && record["phase"] == "created") {
            ++encounters;
        }
    }
    std::snprintf(line, sizeof(line),
                  "encounters %ld, hull overlaps %ld, off-mesh samples %ld, error-log lines %ld, script "
                  "failures %d, frame time median %.3f ms, p99 %.3f ms\n",
                  encounters, _recorder.HullOverlaps(), _recorder.OffMeshSamples(), _figures.errorLogLines,
                  _figures.scriptFailures, FrameQuantile(0.5), FrameQuantile(0.99));
    text += line;
    return text;
}

std::vector<std::string> SummaryReport::CheckExpectations(
    const std::map<std::string, std::string>& agentNames) const {
    std::vector<std::string> failures;
    const Expectations& expect = _scene.expect;
    char line[512];
    if (expect.hullOverlaps && _recorder.HullOverlaps() != *expect.hullOverlaps) {
        std::snprintf(line, sizeof(line), "expect.hull_overlaps: %ld expected, %ld counted",
                      *expect.hullOverlaps, _recorder.HullOverlaps());
        failures.push_back(line);
    }
    if (expect.errorLogLines && _figures.errorLogLines != *expect.errorLogLines) {
        std::snprintf(line, sizeof(line), "expect.error_log_lines: %ld expected, %ld written",
                      *expect.errorLogLines, _figures.errorLogLines);
        failures.push_back(line);
    }
    auto bodyOf = [&](const std::string& variable) -> const TracedBody* {
        const auto it = agentNames.find(variable);
        return it == agentNames.end() ? nullptr : FindBody(_recorder, it->second);
    };
    for (const auto& [variable, goals] : expect.goalsReached) {
        const TracedBody* body = bodyOf(variable);
        if (!body || body->goalsReached < goals) {
            std::snprintf(line, sizeof(line), "expect.goals_reached.%s: at least %ld expected, %ld reached",
                          variable.c_str(), goals, body ? body->goalsReached : 0L);
            failures.push_back(line);
        }
    }
    const auto& thrown = _journal.AgentEventNames();
    for (const auto& [variable, names] : expect.events) {
        const auto agent = agentNames.find(variable);
        const auto it = agent == agentNames.end() ? thrown.end() : thrown.find(agent->second);
        for (const std::string& name : names) {
            if (it == thrown.end() ||
                std::find(it->second.begin(), it->second.end(), name) == it->second.end()) {
                std::snprintf(line, sizeof(line), "expect.events.%s: \"%s\" expected, not thrown",
                              variable.c_str(), name.c_str());
                failures.push_back(line);
            }
        }
    }
    if (expect.offMeshSamples && _recorder.OffMeshSamples() != *expect.offMeshSamples) {
        std::snprintf(line, sizeof(line), "expect.off_mesh_samples: %ld expected, %ld counted",
                      *expect.offMeshSamples, _recorder.OffMeshSamples());
        failures.push_back(line);
    }
    for (const auto& [variable, limit] : expect.largestOffWay) {
        const TracedBody* body = bodyOf(variable);
        if (!body || body->way.LargestOffWay() > limit) {
            std::snprintf(line, sizeof(line),
                          "expect.largest_off_way.%s: at most %.2f m expected, %.2f m strayed",
                          variable.c_str(), limit, body ? body->way.LargestOffWay() : 0.0);
            failures.push_back(line);
        }
    }
    for (const auto& [variable, limit] : expect.sailedToPlanned) {
        const TracedBody* body = bodyOf(variable);
        if (!body || body->way.Legs() == 0 || SailedToPlanned(*body) > limit) {
            std::snprintf(
                line, sizeof(line),
                "expect.sailed_to_planned.%s: at most %.3f expected, %.3f sailed over %d finished legs",
                variable.c_str(), limit, body ? SailedToPlanned(*body) : 0.0, body ? body->way.Legs() : 0);
            failures.push_back(line);
        }
    }
    for (const auto& [variable, distance] : expect.minDistance) {
        const TracedBody* body = bodyOf(variable);
        if (!body || (body->closestGap >= 0.0 && body->closestGap < distance)) {
            std::snprintf(line, sizeof(line),
                          "expect.min_distance.%s: at least %.2f m expected, %.2f m reached",
                          variable.c_str(), distance, body ? body->closestGap : 0.0);
            failures.push_back(line);
        }
    }
    return failures;
}

}  // namespace Seasim
