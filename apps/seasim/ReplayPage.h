#pragma once
// replay.html: one self-contained page that replays a run (mesh, hulls, tracks, encounters).

#include <ostream>
#include <string>

#include <nlohmann/json.hpp>

namespace Seasim {

class EventJournal;
class RunRecorder;
class SceneWorld;

/// Builds the page's data from the run and embeds it, with the drawing code, into one HTML file
/// that needs no server and no network.
class ReplayPage {
public:
    /// The data the page draws: mesh outline, fixed objects, bodies with their samples, overlaps;
    /// the encounters are left for WriteHtml to write from the journal.
    static nlohmann::json Data(const std::string& sceneName, double duration, const SceneWorld& world,
                               const RunRecorder& recorder, const EventJournal& journal);
    /// The whole page around the data.
    static std::string Html(const nlohmann::json& data);
    /// The same page written straight to out, without holding a whole copy of it; with a journal,
    /// its encounters are written into the data's place for them one by one.
    static void WriteHtml(std::ostream& out, const nlohmann::json& data,
                          const EventJournal* journal = nullptr);
};

}  // namespace Seasim
