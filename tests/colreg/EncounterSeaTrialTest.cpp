// Two vessels steering by their helms through an encounter: who gives way, to which side, and that they
// keep clear; every case also mirrored port for starboard.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "SeaTrial.h"
#include "aimain/vessels/colreg/Encounter.h"

namespace {

constexpr float kPi = 3.1415927f;

struct Start {
    float x, z, yaw, speed;
};

struct TrialCase {
    const char* what;
    Start first;  // the later vessel of the list (the table's first participant)
    Start second;
    int firstDecision;
    int secondDecision;
    bool mirroredSwap;  // mirrored, the two decisions change places
};

/// Cases drawn with the second vessel at the origin heading +x (port is +z).
const TrialCase kCases[] = {
    {"head-on at 5 m/s", {900.0f, 0.0f, kPi, 5.0f}, {0.0f, 0.0f, 0.0f, 5.0f}, 2, 2, false},
    {"head-on at 12 m/s", {1500.0f, 0.0f, kPi, 12.0f}, {0.0f, 0.0f, 0.0f, 12.0f}, 2, 2, false},
    {"crossing from starboard", {400.0f, -400.0f, kPi / 2.0f, 5.0f}, {0.0f, 0.0f, 0.0f, 5.0f}, 1, 2, true},
    {"overtaking", {-300.0f, 0.0f, 0.0f, 9.0f}, {0.0f, 0.0f, 0.0f, 4.0f}, 2, 1, false},
};

Start Mirrored(const Start& start) {
    return {start.x, -start.z, -start.yaw, start.speed};
}

OrloMathLib::Vec3 GoalAhead(const Start& start) {
    return {start.x + 4000.0f * std::cos(start.yaw), 0.0f, start.z + 4000.0f * std::sin(start.yaw)};
}

TEST(EncounterSeaTrial, DecisionsMirrorAndTheVesselsKeepClear) {
    for (const TrialCase& c : kCases) {
        for (const bool mirror : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (mirror ? " (mirrored)" : ""));
            const Start first = mirror ? Mirrored(c.first) : c.first;
            const Start second = mirror ? Mirrored(c.second) : c.second;
            SeaTrial trial;
            FakeEncounterVessel& b =
                trial.Add(second.x, second.z, second.yaw, second.speed, GoalAhead(second));
            FakeEncounterVessel& a = trial.Add(first.x, first.z, first.yaw, first.speed, GoalAhead(first));
            // Decisions are read as the encounter starts; sideways offsets are to port of each vessel's
            // starting track.
            std::map<const EncounterVessel*, int> decisions;
            const auto lateral = [](const FakeEncounterVessel& vessel, const Start& start) {
                return (vessel.position.z - start.z) * std::cos(start.yaw) -
                       (vessel.position.x - start.x) * std::sin(start.yaw);
            };
            float portmost[2] = {0.0f, 0.0f};
            float starboardmost[2] = {0.0f, 0.0f};
            float closest = 1e9f;
            float aheadAtClosest = 0.0f;  // the first vessel's place along the second's heading
            for (int step = 0; step < 1200; ++step) {
                trial.Step(0.5f);
                for (const Encounter* encounter : trial.table.GetEncounters()) {
                    decisions.emplace(encounter->first->agent, encounter->first->decision);
                    decisions.emplace(encounter->second->agent, encounter->second->decision);
                }
                const float sideways[2] = {lateral(a, first), lateral(b, second)};
                for (int i = 0; i < 2; ++i) {
                    portmost[i] = std::max(portmost[i], sideways[i]);
                    starboardmost[i] = std::min(starboardmost[i], sideways[i]);
                }
                const float gap = EncounterGeometry::RectangleDistance(a.GetHullBox(), b.GetHullBox());
                if (gap < closest) {
                    closest = gap;
                    aheadAtClosest = b.forward.Dot(a.position - b.position);
                }
                // Done once the encounter is over and they are well apart (before anyone reaches a goal).
                if (trial.table.GetCreatedCount() > 0 && trial.table.GetEncounters().empty() &&
                    gap > 300.0f) {
                    break;
                }
            }
            EXPECT_GT(closest, 0.0f);
            // Whoever gives way turns to starboard; whoever stands on holds its course.
            const int decisionOf[2] = {decisions[&a], decisions[&b]};
            for (int i = 0; i < 2; ++i) {
                if (decisionOf[i] == EncounterDecision::GiveWay) {
                    EXPECT_LT(starboardmost[i], -5.0f) << i;
                    EXPECT_LT(portmost[i], -starboardmost[i]) << i;
                } else {
                    EXPECT_LT(std::max(portmost[i], -starboardmost[i]), 1.0f) << i;
                }
            }
            // A crossing give-way vessel passes astern of the other.
            if (c.mirroredSwap && decisionOf[0] == EncounterDecision::GiveWay) {
                EXPECT_LT(aheadAtClosest, 0.0f);
            }
            RecordProperty(std::string(c.what) + (mirror ? " mirrored" : "") + " closest",
                           std::to_string(closest));
            EXPECT_EQ(trial.table.GetCreatedCount(), 1u);
            const bool swap = mirror && c.mirroredSwap;
            EXPECT_EQ(decisions[&a], swap ? c.secondDecision : c.firstDecision);
            EXPECT_EQ(decisions[&b], swap ? c.firstDecision : c.secondDecision);
        }
    }
}

}  // namespace
