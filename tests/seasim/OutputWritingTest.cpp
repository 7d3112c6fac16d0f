// What a run keeps until its end is compact, and its outputs are written from it piece by piece:
// the text must be the same as if everything had been held as JSON.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <vector>

#include <nlohmann/json.hpp>

#include "EventJournal.h"
#include "FrameTimes.h"
#include "JsonText.h"

namespace {

using nlohmann::json;
using nlohmann::ordered_json;

/// The streamed text of `whole` with its member `key` replaced by a place holder and written
/// element by element.
template <class Json>
std::string Streamed(const Json& whole, const std::string& key, int indent) {
    // Copies the document, keeps the member's elements apart and writes the copy through
    // WriteJsonStreaming. The callback hands over element i on request, and the result is returned
    // as text.
    Json object = whole;
    const Json elements = whole[key];
    // A null place holder keeps the key where it stood, so in an ordered_json the streamed list is
    // written in its original position.
    object[key] = nullptr;
    std::ostringstream out;
    Seasim::WriteJsonStreaming(nlohmann::detail::output_adapter<char>(out), object, indent, key,
                               elements.size(), [&](std::size_t i) { return elements[i]; });
    return out.str();
}

TEST(OutputWriting, StreamedListsReadAsTheWholeDocumentWould) {
    // "b\xff" holds a byte that is not valid UTF-8, so the streamed and the whole text must treat
    // it alike.
    const ordered_json element = {{"t", 1.5}, {"agents", {"a", "b\xff"}}, {"nested", {{"x", {1, 2}}}}};
    // The streamed member first, in the middle, last; empty, one and several elements.
    const std::vector<ordered_json> documents = {
        {{"list", {element, element, element}}, {"after", {{"k", 1}}}},
        {{"before", "x"}, {"list", ordered_json::array()}, {"after", {1, 2}}},
        {{"before", {{"deep", {{"deeper", ordered_json::array()}}}}}, {"list", {element}}},
    };
    for (const ordered_json& document : documents) {
        // Indent -1 writes compact text, 0 writes newlines without indentation, and 2 indents by
        // two spaces.
        for (const int indent : {-1, 0, 2}) {
            EXPECT_EQ(Streamed(document, "list", indent), Seasim::DumpJson(document, indent))
                << "indent " << indent << ": " << Seasim::DumpJson(document);
            // Sorted keys (the replay's data) stream in their own order.
            const json sorted(document);
            EXPECT_EQ(Streamed(sorted, "list", indent), Seasim::DumpJson(sorted, indent));
        }
    }
}

TEST(OutputWriting, JournalWritesEncountersAmongTheOtherRecordsInTheOrderTheyCame) {
    // Encounter records hold handles from journal.Text rather than strings. The journal must write
    // them with its other records, in the order they were added.
    Seasim::EventJournal journal;
    using Phase = Seasim::EncounterRecord::Phase;
    Seasim::EncounterRecord created;
    created.agents[0] = journal.Text("ferry");
    created.agents[1] = journal.Text("tanker");
    created.decisions[0] = journal.Text("Give Way");
    created.decisions[1] = journal.Text("Stand On");
    created.rule = journal.Text("Crossing");
    created.rules[0] = created.rules[1] = created.rule;
    created.bearingTexts[0] = journal.Text("Starboard");
    created.bearingTexts[1] = journal.Text("Port");
    created.distance = 812.25;
    created.timeToCollision = 96.5;
    created.serial = 7;
    // The expected output shows close_quarters records carrying only agents and serial, and
    // resolved records dropping distance and bearings in favour of closest and turns.
    Seasim::EncounterRecord closeQuarters = created;
    closeQuarters.phase = Phase::CloseQuarters;
    Seasim::EncounterRecord resolved = created;
    resolved.phase = Phase::Resolved;
    resolved.closest = 41.125;
    // turns[0] = -1 is written as "starboard", and the untouched turns[1] as "none".
    resolved.turns[0] = -1;
    // A record from pairs writes its bearings as numbers and carries no rule or serial. Its
    // resolved record keeps only the agents.
    Seasim::EncounterRecord pairCreated;
    pairCreated.fromPairs = true;
    pairCreated.measured = true;
    pairCreated.agents[0] = journal.Text("a");
    pairCreated.agents[1] = journal.Text("b");
    pairCreated.bearings[0] = 0.5;
    pairCreated.bearings[1] = -2.25;
    pairCreated.distance = 30.0;
    // The newline must come out escaped as "\n", and the empty decision as "".
    pairCreated.decisions[0] = journal.Text("\nkeeps clear");
    pairCreated.decisions[1] = journal.Text("");
    Seasim::EncounterRecord pairResolved = pairCreated;
    pairResolved.phase = Phase::Resolved;

    // SetTime stamps every record added after it; 1.0 is written as "1.0".
    journal.SetTime(1.0);
    journal.AddEncounter(pairCreated);
    journal.Add(journal.Make("order"));
    journal.SetTime(2.0);
    journal.AddEncounter(created);
    journal.AddEncounter(closeQuarters);
    journal.AddAgentEvent("ferry", "PathFollower_LastGoalReached");
    journal.SetTime(3.5);
    journal.AddEncounter(resolved);
    journal.AddEncounter(pairResolved);

    std::ostringstream out;
    journal.WriteJsonLines(out);
    EXPECT_EQ(
        out.str(),
        R"({"t":1.0,"type":"encounter","phase":"created","agents":["a","b"],"bearings":[0.5,-2.25],"distance":30.0,"decisions":["\nkeeps clear",""]}
{"t":1.0,"type":"order"}
{"t":2.0,"type":"encounter","phase":"created","agents":["ferry","tanker"],"decisions":["Give Way","Stand On"],"rule":"Crossing","rules":["Crossing","Crossing"],"bearings":["Starboard","Port"],"distance":812.25,"time_to_collision":96.5,"serial":7}
{"t":2.0,"type":"encounter","phase":"close_quarters","agents":["ferry","tanker"],"serial":7}
{"t":2.0,"type":"ai_event","agent":"ferry","event":"PathFollower_LastGoalReached"}
{"t":3.5,"type":"encounter","phase":"resolved","agents":["ferry","tanker"],"decisions":["Give Way","Stand On"],"rule":"Crossing","closest":41.125,"turns":["starboard","none"],"serial":7}
{"t":3.5,"type":"encounter","phase":"resolved","agents":["a","b"]}
)");
}

TEST(OutputWriting, FrameTimesKeepQuantilesWithinTheirResolution) {
    struct Case {
        const char* name;
        std::vector<double> times;
    };
    std::vector<double> spread;
    // 999 frames of 0.02 and one of 52.2. With n 1000, q 0.999 gives rank 999 and reads 0.02; only
    // q 1.0 reaches 52.2.
    std::vector<double> spike(999, 0.02);
    for (int i = 0; i < 5000; ++i) {
        spread.push_back(0.003 * std::pow(1.0021, i));  // 3 µs to 100 ms
    }
    spike.push_back(52.2);
    const std::vector<Case> cases = {
        {"one frame", {0.25}},
        {"spread over five decades", spread},
        {"one slow frame among fast ones", spike},
        {"beyond the histogram at both ends", {0.0, 0.00001, 0.5, 250000.0}},
    };
    for (const Case& c : cases) {
        Seasim::FrameTimes frames;
        double sum = 0.0;
        for (const double t : c.times) {
            frames.Add(t);
            sum += t;
        }
        std::vector<double> sorted = c.times;
        std::sort(sorted.begin(), sorted.end());
        // Count, mean and max must be exact, unlike the quantiles, which come from the histogram.
        EXPECT_EQ(frames.Count(), static_cast<long>(sorted.size())) << c.name;
        EXPECT_DOUBLE_EQ(frames.Mean(), sum / static_cast<double>(sorted.size())) << c.name;
        EXPECT_EQ(frames.Max(), sorted.back()) << c.name;
        for (const double q : {0.0, 0.01, 0.5, 0.9, 0.99, 0.999, 1.0}) {
            // This is the nearest-rank quantile: rank = ceil(q·n), at least 1. q 0 gives rank 1,
            // the smallest time; q 0.5 of 4 times gives rank 2.
            const auto rank =
                std::max<std::size_t>(1, static_cast<std::size_t>(std::ceil(q * sorted.size())));
            const double exact = sorted[rank - 1];
            // Below the histogram's first bucket (0.1 µs) only the absolute size matters.
            EXPECT_NEAR(frames.Quantile(q), exact, std::max(exact * Seasim::FrameTimes::kResolution, 1e-4))
                << c.name << ", q " << q;
        }
    }
    // An empty FrameTimes reports 0 for every quantile asked here.
    EXPECT_EQ(Seasim::FrameTimes().Quantile(0.5), 0.0) << "no frames";
}

}  // namespace
