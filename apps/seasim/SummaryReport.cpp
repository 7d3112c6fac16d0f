/*
 * Reports on a finished run from the scene description, the recorder's traced bodies and overlaps,
 * the journal's encounters and event counts, and the run figures. Figures builds the JSON summary,
 * which WriteJson streams out together with the encounter list. Table renders the same data as
 * aligned text, and CsvRow gives one line of headline numbers. CheckExpectations compares the run
 * with the scene's expectations and returns one message per failed check. The scene, recorder and
 * journal are held by reference and must outlive the report; the figures are kept as the report's
 * own copy.
 */
#include "SummaryReport.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "EventJournal.h"
#include "JsonNumbers.h"
#include "JsonText.h"
#include "RunRecorder.h"

namespace Seasim {
namespace {

// Formats one number through a 64-byte buffer, for table cells and messages.
std::string Format(const char* format, double value) {
    char text[64];
    std::snprintf(text, sizeof(text), format, value);
    return text;
}

/// Sailed over planned on the finished legs (1 when none finished).
double SailedToPlanned(const TracedBody& body) {
    // For example, 200 m planned and 230 m sailed give 1.15. Callers needing a real ratio also
    // check that at least one leg finished.
    return body.way.PlannedMetres() > 0.0 ? body.way.SailedMetres() / body.way.PlannedMetres() : 1.0;
}

}  // namespace

SummaryReport::SummaryReport(const SceneDescription& scene, const RunRecorder& recorder,
                             const EventJournal& journal, RunFigures figures)
    : _scene(scene), _recorder(recorder), _journal(journal), _figures(std::move(figures)) {}

void SummaryReport::WriteJson(std::ostream& out, const nlohmann::ordered_json& crowds) const {
    nlohmann::ordered_json summary = Figures();
    // ordered_json keeps insertion order, so crowds comes after every key Figures wrote; a null
    // crowds value is left out.
    if (!crowds.is_null()) {
        summary["crowds"] = crowds;
    }
    const std::vector<EncounterRecord>& encounters = _journal.Encounters();
    // The count is passed up front, and the callback builds the JSON of encounter i from the
    // journal only when asked for it.
    WriteJsonStreaming(nlohmann::detail::output_adapter<char>(out), summary, 2, "encounters",
                       encounters.size(),
                       [&](std::size_t i) { return _journal.EncounterJson(encounters[i]); });
    out << '\n';
}

nlohmann::ordered_json SummaryReport::Figures() const {
    nlohmann::ordered_json summary;
    summary["scene"] = _scene.name;
    summary["file"] = _scene.file;
    summary["seed"] = _figures.seed;
    summary["dt"] = _figures.dt;
    summary["clock"] = _figures.realtime ? "realtime" : "simulated";
    summary["frames"] = _figures.frames;
    summary["simulated_s"] = JsonNumbers::Time(_figures.simulatedSeconds);
    summary["wall_s"] = JsonNumbers::Time(_figures.wallSeconds);
    // For example, 60 s simulated in 1.5 s wall time gives 40; with no wall time measured the
    // value is 0.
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
        // A negative closestGap means no gap was measured, so the entry is left out.
        if (body.isVessel && body.closestGap >= 0.0) {
            entry["closest_approach"] = {{"gap_m", JsonNumbers::Measure(body.closestGap)},
                                         {"to", body.closestTo},
                                         {"t", JsonNumbers::Time(body.closestAt)}};
        }
        // Way keeping is written only for vessels that are also agents.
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
        // Bodies that threw no events get 0; the 0L keeps both branches of the choice long.
        entry["events"] = count == eventCounts.end() ? 0L : count->second;
        bodies.push_back(entry);
    }
    summary["bodies"] = bodies;
    // Encounters are many in a long run: WriteJson writes them one by one in this place.
    summary["encounters"] = nullptr;
    summary["hull_overlaps"] = _recorder.HullOverlaps();
    // Each overlap of two hulls and how long it lasted (one still lasting ends with the run).
    nlohmann::ordered_json overlaps = nlohmann::ordered_json::array();
    for (const OverlapSpan& span : _recorder.Overlaps()) {
        // For example, a span starting at 12 s that is still open in a 60 s run gives to_s 60,
        // duration_s 48 and until_the_end true.
        const double end = span.end < 0.0 ? _figures.simulatedSeconds : span.end;
        overlaps.push_back({{"vessels", {span.first, span.second}},
                            {"from_s", JsonNumbers::Time(span.start)},
                            {"to_s", JsonNumbers::Time(end)},
                            {"duration_s", JsonNumbers::Time(end - span.start)},
                            {"until_the_end", span.end < 0.0}});
    }
    summary["overlaps"] = overlaps;
    summary["off_mesh_samples"] = _recorder.OffMeshSamples();
    summary["non_finite_samples"] = _recorder.NonFiniteSamples();
    summary["error_log_lines"] = _figures.errorLogLines;
    summary["script_failures"] = _figures.scriptFailures;
    const FrameTimes& frames = _figures.frameTimes;
    // The 0.5 and 0.99 quantiles and the maximum of the frame times.
    summary["frame_ms"] = {{"median", JsonNumbers::Measure(frames.Quantile(0.5))},
                           {"p99", JsonNumbers::Measure(frames.Quantile(0.99))},
                           {"max", JsonNumbers::Measure(frames.Max())}};
    return summary;
}

std::string SummaryReport::Table() const {
    std::string text;
    char line[256];
    // The scene file stands in for the name when the scene has none.
    std::snprintf(line, sizeof(line),
                  "%s: %.1f s simulated in %.2f s (%.0fx), %ld frames of %.3g s, seed %u\n",
                  _scene.name.empty() ? _scene.file.c_str() : _scene.name.c_str(), _figures.simulatedSeconds,
                  _figures.wallSeconds,
                  _figures.wallSeconds > 0.0 ? _figures.simulatedSeconds / _figures.wallSeconds : 0.0,
                  _figures.frames, _figures.dt, static_cast<unsigned>(_figures.seed));
    text += line;
    // Columns are as wide as their widest cell; names and kinds to the left, figures to the right.
    std::vector<std::vector<std::string>> rows = {{"name", "kind", "sailed m", "goals", "stopped s",
                                                   "closest m", "to", "at s", "events", "sail/plan",
                                                   "off way m"}};
    // One flag per header column, in the same order; every row below has the same eleven cells.
    const std::vector<bool> leftAligned = {true, true,  false, false, false, false,
                                           true, false, false, false, false};
    const auto& eventCounts = _journal.AgentEventCounts();
    for (const TracedBody& body : _recorder.Bodies()) {
        // A "-" fills each cell without a value. Closest-approach cells need a measured gap, and
        // way cells need a vessel agent. sail/plan also needs a finished leg, since with none
        // SailedToPlanned would give only its fallback 1.
        const bool measured = body.isVessel && body.closestGap >= 0.0;
        const bool wayKept = body.isVessel && body.isAgent;
        const auto count = eventCounts.find(body.name);
        rows.push_back({body.name, body.kind, Format("%.1f", body.distance),
                        std::to_string(body.goalsReached), Format("%.1f", body.timeStopped),
                        measured ? Format("%.1f", body.closestGap) : "-", measured ? body.closestTo : "-",
                        measured ? Format("%.1f", body.closestAt) : "-",
                        std::to_string(count == eventCounts.end() ? 0L : count->second),
                        wayKept && body.way.Legs() > 0 ? Format("%.3f", SailedToPlanned(body)) : "-",
                        wayKept ? Format("%.1f", body.way.LargestOffWay()) : "-"});
    }
    // For example, if the name column holds only "name" and "tug", it is 4 wide and "tug" gets one
    // space of padding.
    std::vector<std::size_t> widths(leftAligned.size(), 0);
    for (const auto& row : rows) {
        for (std::size_t c = 0; c < row.size(); ++c) {
            widths[c] = std::max(widths[c], row[c].size());
        }
    }
    for (const auto& row : rows) {
        std::string out;
        for (std::size_t c = 0; c < row.size(); ++c) {
            const std::string pad(widths[c] - row[c].size(), ' ');
            // Cells are joined with two spaces; left-aligned cells are padded after the text, the
            // others before it.
            out += (c ? "  " : "") + (leftAligned[c] ? row[c] + pad : pad + row[c]);
        }
        // Trailing blanks are cut so that no line ends in spaces.
        while (!out.empty() && out.back() == ' ') {
            out.pop_back();
        }
        text += out + "\n";
    }
    long encounters = 0;
    // The count is of Created records, while a line is printed for each decided resolution, so the
    // two need not match.
    for (const EncounterRecord& record : _journal.Encounters()) {
        if (record.phase == EncounterRecord::Phase::Created) {
            ++encounters;
        }
        if (record.IsDecidedResolution()) {
            // Agent, decision and rule texts are looked up in the journal by index.
            std::snprintf(
                line, sizeof(line), "encounter %s (%s) / %s (%s), %s, closest %.1f m\n",
                _journal.TextOf(record.agents[0]).c_str(), _journal.TextOf(record.decisions[0]).c_str(),
                _journal.TextOf(record.agents[1]).c_str(), _journal.TextOf(record.decisions[1]).c_str(),
                _journal.TextOf(record.rule).c_str(), record.closest);
            text += line;
        }
    }
    std::snprintf(line, sizeof(line),
                  "encounters %ld, hull overlaps %ld, off-mesh samples %ld, error-log lines %ld, script "
                  "failures %d, frame time median %.3f ms, p99 %.3f ms\n",
                  encounters, _recorder.HullOverlaps(), _recorder.OffMeshSamples(), _figures.errorLogLines,
                  _figures.scriptFailures, _figures.frameTimes.Quantile(0.5),
                  _figures.frameTimes.Quantile(0.99));
    text += line;
    for (const OverlapSpan& span : _recorder.Overlaps()) {
        // An open span ends with the run, as in Figures.
        const double end = span.end < 0.0 ? _figures.simulatedSeconds : span.end;
        std::snprintf(line, sizeof(line), "hull overlap %s / %s from %.1f s to %.1f s%s (%.1f s)\n",
                      span.first.c_str(), span.second.c_str(), span.start, end,
                      span.end < 0.0 ? ", the end of the run" : "", end - span.start);
        text += line;
    }
    return text;
}

std::string SummaryReport::CsvRow(const std::string& sceneFile, int exitCode, long failedExpectations) const {
    // Quoted so that any file name stays one field.
    std::string scene = "\"";
    // Each quote in the name is doubled, so a"b becomes "a""b".
    for (const char c : sceneFile) {
        scene += c == '"' ? std::string("\"\"") : std::string(1, c);
    }
    scene += "\"";
    // A value of -1 means no vessel gap was measured. The smallest non-negative vessel gap wins,
    // while goals are summed over every body.
    double closest = -1.0;
    long goals = 0;
    for (const TracedBody& body : _recorder.Bodies()) {
        if (body.isVessel && body.closestGap >= 0.0 && (closest < 0.0 || body.closestGap < closest)) {
            closest = body.closestGap;
        }
        goals += body.goalsReached;
    }
    char line[160];
    // After the name come the seed, exit code, hull overlaps, closest gap (empty when none), total
    // goals, speed-up and failed expectations. The string from Format lives until the end of this
    // full expression, so its c_str stays valid during the call.
    std::snprintf(line, sizeof(line), ",%u,%d,%ld,%s,%ld,%.1f,%ld", static_cast<unsigned>(_figures.seed),
                  exitCode, _recorder.HullOverlaps(), closest < 0.0 ? "" : Format("%.2f", closest).c_str(),
                  goals, _figures.wallSeconds > 0.0 ? _figures.simulatedSeconds / _figures.wallSeconds : 0.0,
                  failedExpectations);
    return scene + line;
}

std::vector<std::string> SummaryReport::CheckExpectations(
    const std::map<std::string, std::string>& agentNames) const {
    // agentNames maps an expectation's variable to the traced body name. Failures come back in the
    // order of the checks below, and unset expectations are skipped.
    std::vector<std::string> failures;
    const Expectations& expect = _scene.expect;
    char line[512];
    // Counts of overlaps, error-log lines and off-mesh samples must match exactly.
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
    // Returns null when the variable is unknown or no body of that name was traced. Every
    // per-agent check below fails on a null body and reports zero.
    auto bodyOf = [&](const std::string& variable) -> const TracedBody* {
        const auto it = agentNames.find(variable);
        return it == agentNames.end() ? nullptr : _recorder.FindBody(it->second);
    };
    for (const auto& [variable, goals] : expect.goalsReached) {
        const TracedBody* body = bodyOf(variable);
        // Goals are a minimum, so reaching more passes.
        if (!body || body->goalsReached < goals) {
            std::snprintf(line, sizeof(line), "expect.goals_reached.%s: at least %ld expected, %ld reached",
                          variable.c_str(), goals, body ? body->goalsReached : 0L);
            failures.push_back(line);
        }
    }
    const auto& thrown = _journal.AgentEventNames();
    for (const auto& [variable, names] : expect.events) {
        const auto agent = agentNames.find(variable);
        // If the variable names no agent, or the agent threw nothing, every expected event name
        // fails.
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
        // A stray exactly at the limit passes.
        if (!body || body->way.LargestOffWay() > limit) {
            std::snprintf(line, sizeof(line),
                          "expect.largest_off_way.%s: at most %.2f m expected, %.2f m strayed",
                          variable.c_str(), limit, body ? body->way.LargestOffWay() : 0.0);
            failures.push_back(line);
        }
    }
    for (const auto& [variable, limit] : expect.sailedToPlanned) {
        const TracedBody* body = bodyOf(variable);
        // A body with no finished leg fails, since its ratio would be only the fallback 1.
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
        // A body with no measured gap (negative closestGap) passes; only a measured gap below the
        // distance fails.
        if (!body || (body->closestGap >= 0.0 && body->closestGap < distance)) {
            std::snprintf(line, sizeof(line),
                          "expect.min_distance.%s: at least %.2f m expected, %.2f m reached",
                          variable.c_str(), distance, body ? body->closestGap : 0.0);
            failures.push_back(line);
        }
    }
    for (const EncounterExpectation& expected : expect.encounters) {
        const std::string failure = CheckEncounter(expected);
        if (!failure.empty()) {
            // Each message is prefixed with the JSON path of its expectation.
            failures.push_back(expected.jsonPath + ": " + failure);
        }
    }
    return failures;
}

std::string SummaryReport::CheckEncounter(const EncounterExpectation& expected) const {
    // This message stays if no decided record has these two agents with the expected one told Give
    // Way.
    std::string found = "no encounter of " + expected.giveWay + " giving way to " + expected.to;
    for (const EncounterRecord& record : _journal.Encounters()) {
        if (!record.IsDecidedResolution()) {
            continue;
        }
        const auto text = [this](std::uint32_t index) -> const std::string& {
            return _journal.TextOf(index);
        };
        // own is taken as 1 when agents[0] is not the expected give-way agent; the check below
        // then rejects records where neither agent is.
        const int own = text(record.agents[0]) == expected.giveWay ? 0 : 1;
        if (text(record.agents[own]) != expected.giveWay || text(record.agents[1 - own]) != expected.to ||
            text(record.decisions[own]) != "Give Way") {
            continue;
        }
        const std::string& otherDecision = text(record.decisions[1 - own]);
        // Checks go in order: rule, turn, the other's decision, then closest approach. The first
        // mismatch becomes the message and the scan goes on, so a later record that fully matches
        // still passes; otherwise the last mismatching record's message is returned.
        if (!expected.rule.empty() && text(record.rule) != expected.rule) {
            found = "decided by \"" + text(record.rule) + "\"";
        } else if (!expected.turn.empty() && EncounterRecord::TurnName(record.turns[own]) != expected.turn) {
            found = expected.giveWay + " turned " + EncounterRecord::TurnName(record.turns[own]);
        } else if (!expected.other.empty() &&
                   otherDecision != (expected.other == "stand_on" ? "Stand On" : "Give Way")) {
            // "stand_on" requires the other agent to have been told Stand On; any other non-empty
            // value requires Give Way.
            found = expected.to + " was told \"" + otherDecision + "\"";
        } else if (expected.minClosest >= 0.0 && record.closest < expected.minClosest) {
            // A negative minClosest leaves the closest approach unchecked.
            found = Format("closest approach %.1f m", record.closest);
        } else {
            // The first record that matches every given field ends the search with success.
            return "";
        }
    }
    return found;
}

}  // namespace Seasim
