/*
 * Each Update clears the seen flag of every tracked collision-regulation encounter, lets
 * WatchTable mark and measure the encounters that the vessel mains' agent tables still hold, then
 * journals the unmarked ones as resolved and drops them. Tracked encounters are keyed by serial
 * and gather the closest hull gap and each vessel's first clear turn until they are resolved.
 * Mains with any other encounter table go through UpdatePairs, which rebuilds a set of sorted name
 * pairs each frame and compares it with the previous frame's set. All names and texts reach the
 * journal as indexes into its text table.
 */
#include "EncounterWatcher.h"
#include "OrloMathLib/HorizontalGeometry.h"

#include <cmath>

#include "EventJournal.h"
#include "JsonNumbers.h"
#include "SceneWorld.h"
#include "aimain/vessels/AIAgentVessel.h"
#include "aimain/vessels/AIMainVessels.h"
#include "aimain/vessels/VesselControl.h"
#include "aimain/vessels/VesselEncounterTable.h"
#include "aimain/vessels/colreg/AgentEncounterTable.h"
#include "aimain/vessels/colreg/Colreg.h"
#include "aimain/vessels/colreg/Encounter.h"
#include "aimain/vessels/colreg/EncounterVessel.h"

namespace Seasim {
namespace {

/// Bearing of the other vessel seen from the first, against its heading; positive to port.
double RelativeBearing(const VesselControl& own, const VesselControl& other) {
    // Only x and z are used, so height differences never change the bearing. The offset is
    // projected on the own heading and side vectors, and atan2 turns the two components into an
    // angle; for example, a vessel straight along the side vector gives ahead 0 and toPort > 0, so
    // π/2.
    const double dx = other.position.x - own.position.x;
    const double dz = other.position.z - own.position.z;
    const double ahead = dx * own.direction.x + dz * own.direction.z;
    const double toPort = dx * own.side.x + dz * own.side.z;
    return std::atan2(toPort, ahead);
}

/// Turns smaller than this (radians, about 5 degrees) count as holding the course.
constexpr float kHeldCourse = 0.0873f;

// Yaw in the x-z plane measured from +x. It is only used as a wrapped difference from the yaw at
// creation, so the reference direction does not matter.
float YawOf(const EncounterVessel& vessel) {
    const OrloMathLib::Vec3 forward = vessel.GetForward();
    return std::atan2(forward.z, forward.x);
}

}  // namespace

EncounterWatcher::EncounterWatcher(const SceneWorld& world, EventJournal& journal)
    : _world(world), _journal(journal) {}

void EncounterWatcher::Update(const std::vector<AIMainBase*>& mains) {
    // Resetting first means that, after the tables are walked, only encounters that are still
    // present are marked seen.
    for (auto& [serial, open] : _openEncounters) {
        open.seen = false;
    }
    for (AIMainBase* base : mains) {
        // Mains that are not vessel mains, or whose table is not the collision-regulation one, are
        // skipped here; UpdatePairs handles the other tables.
        auto* main = dynamic_cast<AIMainVessels*>(base);
        if (const auto* table =
                main ? dynamic_cast<const AgentEncounterTable*>(main->GetEncounterTable()) : nullptr) {
            WatchTable(*table);
        }
    }
    for (auto it = _openEncounters.begin(); it != _openEncounters.end();) {
        const OpenEncounter& open = it->second;
        if (open.seen) {
            ++it;
            continue;
        }
        // Copying the created record carries the names, decisions, rule and serial into the
        // resolved one. closest is already set, because WatchTable measures the gap on the same
        // call that creates the entry.
        EncounterRecord record = open.record;
        record.phase = EncounterRecord::Phase::Resolved;
        record.closest = JsonNumbers::Measure(open.closest);
        record.turns[0] = open.firstTurn[0];
        record.turns[1] = open.firstTurn[1];
        _journal.AddEncounter(record);
        // erase returns the next iterator, so removing entries during the walk does not skip any
        // of them.
        it = _openEncounters.erase(it);
    }
    // This is built from scratch each frame. UpdatePairs reads the previous frame's _open so it
    // does not journal a still-open pair again, so _open must not be replaced before that call.
    std::set<Pair> now;
    UpdatePairs(mains, now);
    // A pair that is gone this frame is resolved with only its two names, because nothing was
    // measured for it while it was open.
    for (const Pair& pair : _open) {
        if (!now.count(pair)) {
            EncounterRecord record;
            record.phase = EncounterRecord::Phase::Resolved;
            record.fromPairs = true;
            record.agents[0] = _journal.Text(pair.first);
            record.agents[1] = _journal.Text(pair.second);
            _journal.AddEncounter(record);
        }
    }
    _open = std::move(now);
}

void EncounterWatcher::WatchTable(const AgentEncounterTable& table) {
    for (const Encounter* encounter : table.GetTable().GetEncounters()) {
        const Participant* participants[2] = {encounter->first.get(), encounter->second.get()};
        // Only the first frame a serial appears creates an entry. Once resolved and erased, the
        // same serial showing up again would be created anew.
        const auto [it, created] = _openEncounters.try_emplace(encounter->serial);
        OpenEncounter& open = it->second;
        open.seen = true;
        if (created) {
            ++_created;
            EncounterRecord& record = open.record;
            for (int i = 0; i < 2; ++i) {
                // A participant whose agent is not an AIAgentVessel gets the empty text as its
                // name.
                const auto* agent = dynamic_cast<const AIAgentVessel*>(participants[i]->agent);
                record.agents[i] = _journal.Text(agent ? _world.NameOf(agent->Get3DObject()) : std::string());
                record.decisions[i] =
                    _journal.Text(EncounterClassification::DecisionText(participants[i]->decision));
                record.rules[i] =
                    _journal.Text(participants[i]->rule ? participants[i]->rule->GetName() : "");
                record.bearingTexts[i] = _journal.Text(
                    EncounterClassification::RelativeBearingText(participants[i]->relativeBearing));
                // The course at creation, against which every later frame's turn is measured.
                open.startYaw[i] = YawOf(*participants[i]->agent);
            }
            record.rule = _journal.Text(encounter->rule ? encounter->rule->GetName() : "");
            record.distance = JsonNumbers::Measure(HorizontalGeometry::HorizontalDistance(
                participants[0]->agent->GetPosition(), participants[1]->agent->GetPosition()));
            record.timeToCollision = JsonNumbers::Measure(encounter->timeToCollision);
            record.serial = encounter->serial;
            // The record is journaled with the default Created phase and is kept in open.record
            // for the later phases.
            _journal.AddEncounter(record);
        }
        const double gap = EncounterGeometry::RectangleDistance(participants[0]->agent->GetHullBox(),
                                                                participants[1]->agent->GetHullBox());
        // A value of -1 means nothing has been measured yet; after that the smallest gap between
        // the two hull boxes is kept.
        open.closest = open.closest < 0.0 ? gap : std::min(open.closest, gap);
        for (int i = 0; i < 2; ++i) {
            const float turned =
                HorizontalGeometry::WrapAngle(YawOf(*participants[i]->agent) - open.startYaw[i]);
            // The first clear alteration is the one that keeps clear; swinging back to the path
            // afterwards, often the larger turn, is not.
            if (open.firstTurn[i] == 0 && std::abs(turned) >= kHeldCourse) {
                // The sign of the wrapped turn decides 1 or -1, and once set it never changes. For
                // example, a turn of 0.10 rad exceeds 0.0873 and is stored as 1, while 0.05 rad
                // leaves it at 0.
                open.firstTurn[i] = turned > 0.0f ? 1 : -1;
            }
        }
        // This is journaled only the first frame the encounter reports close quarters, even if the
        // flag clears and sets again.
        if (encounter->closeQuarters && !open.closeQuarters) {
            open.closeQuarters = true;
            EncounterRecord record = open.record;
            record.phase = EncounterRecord::Phase::CloseQuarters;
            _journal.AddEncounter(record);
        }
    }
}

void EncounterWatcher::UpdatePairs(const std::vector<AIMainBase*>& mains, std::set<Pair>& now) {
    for (AIMainBase* base : mains) {
        auto* main = dynamic_cast<AIMainVessels*>(base);
        const VesselEncounterTable* table = main ? main->GetEncounterTable() : nullptr;
        // Mains without a table are skipped, and so are collision-regulation tables, because
        // WatchTable covers those.
        if (!table || dynamic_cast<const AgentEncounterTable*>(table)) {
            continue;
        }
        std::vector<AIAgentVessel*> partners;
        for (unsigned i = 0; i < main->GetAgentsCount(); ++i) {
            // The agents of a vessel main are taken to be AIAgentVessel without a check.
            auto* vessel = static_cast<AIAgentVessel*>(main->AtAgent(i));
            partners.clear();
            table->GetPartners(vessel, partners);
            const std::string name = _world.NameOf(vessel->Get3DObject());
            for (AIAgentVessel* partner : partners) {
                const std::string other = _world.NameOf(partner->Get3DObject());
                // Sorting the names makes A–B and B–A one pair, so when both vessels list each
                // other the second insert fails and nothing is journaled twice.
                const Pair pair = name < other ? Pair{name, other} : Pair{other, name};
                // A created record is written only for a pair that is new this frame and was not
                // open in the previous frame.
                if (!now.insert(pair).second || _open.count(pair)) {
                    continue;
                }
                ++_created;
                EncounterRecord record;
                record.fromPairs = true;
                record.agents[0] = _journal.Text(pair.first);
                record.agents[1] = _journal.Text(pair.second);
                // first is the vessel whose name sorts first, so bearings[0] and decisions[0]
                // belong to agents[0].
                const AIAgentVessel* first = pair.first == name ? vessel : partner;
                const AIAgentVessel* second = first == vessel ? partner : vessel;
                // Without a control on both vessels, measured stays false and EncounterJson writes
                // no bearings or distance.
                if (first->GetControl() && second->GetControl()) {
                    record.measured = true;
                    record.bearings[0] =
                        JsonNumbers::Measure(RelativeBearing(*first->GetControl(), *second->GetControl()));
                    record.bearings[1] =
                        JsonNumbers::Measure(RelativeBearing(*second->GetControl(), *first->GetControl()));
                    record.distance = JsonNumbers::Measure(
                        std::hypot(first->GetControl()->position.x - second->GetControl()->position.x,
                                   first->GetControl()->position.z - second->GetControl()->position.z));
                }
                record.decisions[0] = _journal.Text(table->DescribeEncountersOf(first));
                record.decisions[1] = _journal.Text(table->DescribeEncountersOf(second));
                _journal.AddEncounter(record);
            }
        }
    }
}

}  // namespace Seasim
