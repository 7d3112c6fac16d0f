#pragma once
// The figures of a finished run: the printed table, summary.json and the expectation checks.

#include <map>
#include <ostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "FrameTimes.h"
#include "SceneDescription.h"

namespace Seasim {

class EventJournal;
class RunRecorder;

/// Counts and timings of a run that the recorder does not keep.
struct RunFigures {
    std::uint32_t seed = 0;
    double dt = 0.0;
    long frames = 0;
    double simulatedSeconds = 0.0;
    double wallSeconds = 0.0;
    bool realtime = false;
    /// Wall time of the frames in milliseconds.
    FrameTimes frameTimes;
    int scriptFailures = 0;
    long errorLogLines = 0;
};

/// Per-body and overall figures, as a table and as JSON, and the scene's expectations checked.
class SummaryReport {
public:
    SummaryReport(const SceneDescription& scene, const RunRecorder& recorder, const EventJournal& journal,
                  RunFigures figures);

    /// Writes summary.json: the figures, with `crowds` last when it is not null.
    void WriteJson(std::ostream& out, const nlohmann::ordered_json& crowds) const;
    std::string Table() const;
    /// The run as one CSV row under kCsvColumns.
    std::string CsvRow(const std::string& sceneFile, int exitCode, long failedExpectations) const;
    static constexpr const char* kCsvColumns =
        "scene,seed,exit_code,hull_overlaps,closest_approach_m,goals_reached,speed_up,failed_expectations";
    /// One line per failed expectation; agentNames maps each $variable to its body's name.
    std::vector<std::string> CheckExpectations(const std::map<std::string, std::string>& agentNames) const;
    /// Empty when an encounter of the journal meets the expectation, else what was found instead.
    std::string CheckEncounter(const EncounterExpectation& expected) const;

private:
    /// The summary without its encounters, which WriteJson streams into their place.
    nlohmann::ordered_json Figures() const;

    const SceneDescription& _scene;
    const RunRecorder& _recorder;
    const EventJournal& _journal;
    RunFigures _figures;
};

}  // namespace Seasim
