/*
 * Benchmarks EncounterTable::Refresh over a repeatable fleet. Flows builds 1,000 vessels from a
 * fixed seed. Each iteration sails them two simulated seconds outside the timing, then times one
 * refresh and collects pairs examined and encounters alive. These are averaged per refresh at the
 * end.
 */
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "../tests/support/FakeEncounterVessel.h"
#include "Core/EngineClock.h"
#include "aimain/vessels/colreg/ColregRuleBook.h"
#include "aimain/vessels/colreg/EncounterTable.h"

// The encounter table's refresh on its own: 1,000 vessels in two traffic flows crossing at right
// angles on an 8 km square, sailing straight on between refreshes.

namespace {

constexpr int kVessels = 1000;
constexpr float kSquare = 8000.0f;

struct Flows {
    Flows() : table(rules) {
        // The simulated clock, reset here and advanced only by Sail, gives every run the same time
        // line.
        Core::EngineClock::SetMode(Core::EngineClock::Mode::Simulated);
        Core::EngineClock::ResetSimulated();
        std::mt19937 random(3);
        std::uniform_real_distribution<float> place(-0.5f * kSquare, 0.5f * kSquare);
        std::uniform_real_distribution<float> speed(4.0f, 12.0f);
        std::uniform_int_distribution<int> length(2, 18);
        for (int i = 0; i < kVessels; ++i) {
            auto vessel = std::make_unique<FakeEncounterVessel>();
            const bool eastbound = i % 2 == 0;
            // Even-numbered vessels take angle 0 and odd ones a quarter turn, so the two flows
            // cross at right angles.
            vessel->At(place(random), place(random), eastbound ? 0.0f : 1.5707964f, speed(random));
            // Lengths run from 20 to 180 m in steps of 10, and widths are 15% of length, e.g. 120
            // m gives 18 m.
            vessel->length = 10.0f * static_cast<float>(length(random));
            vessel->width = 0.15f * vessel->length;
            vessel->maxDeceleration = 0.1f;
            vessel->helm.reset();  // the table alone: no helms to hand behaviours to
            list.push_back(vessel.get());
            vessels.push_back(std::move(vessel));
        }
    }
    /// Sails every vessel on for dt seconds, wrapping round the square.
    void Sail(float dt) {
        for (const auto& vessel : vessels) {
            vessel->Sail(dt);
            // A coordinate past +4000 moves back by the square's width, e.g. 4010 becomes -3990.
            for (float* coordinate : {&vessel->position.x, &vessel->position.z}) {
                if (*coordinate > 0.5f * kSquare) {
                    *coordinate -= kSquare;
                }
            }
        }
        // The clock advances with the positions, so the table sees time and motion agree.
        Core::EngineClock::Advance(dt);
    }

    ColregRuleBook rules;
    EncounterTable table;
    std::vector<std::unique_ptr<FakeEncounterVessel>> vessels;
    std::vector<EncounterVessel*> list;
};

void BM_EncounterRefresh(benchmark::State& state) {
    Flows flows;
    double examined = 0.0;
    double alive = 0.0;
    long refreshes = 0;
    for (auto _ : state) {
        // Sailing and clock advance stay untimed, so the reported time is the refresh alone.
        state.PauseTiming();
        flows.Sail(2.0f);
        state.ResumeTiming();
        flows.table.Refresh(flows.list);
        examined += static_cast<double>(flows.table.GetPairsExamined());
        alive += static_cast<double>(flows.table.GetEncounters().size());
        ++refreshes;
    }
    // refreshes is never zero here, because the benchmark runs a fixed 300 iterations.
    state.counters["pairs_examined"] = examined / static_cast<double>(refreshes);
    state.counters["encounters_alive"] = alive / static_cast<double>(refreshes);
    // 1000 × 999 / 2 = 499,500 pairs, the brute-force count that pairs_examined is compared
    // against.
    state.counters["all_pairs"] = kVessels * (kVessels - 1) / 2.0;
}
BENCHMARK(BM_EncounterRefresh)->Unit(benchmark::kMicrosecond)->Iterations(300);

}  // namespace
