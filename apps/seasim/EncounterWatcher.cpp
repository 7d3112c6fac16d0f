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
    const double dx = other.position.x - own.position.x;
    const double dz = other.position.z - own.position.z;
    const double ahead = dx * own.direction.x + dz * own.direction.z;
    const double toPort = dx * own.side.x + dz * own.side.z;
    return std::atan2(toPort, ahead);
}

/// Turns smaller than this (radians, about 5 degrees) count as holding the course.
constexpr float kHeldCourse = 0.0873f;

float YawOf(const EncounterVessel& vessel) {
    const OrloMathLib::Vec3 forward = vessel.GetForward();
    return std::atan2(forward.z, forward.x);
}

}  // namespace

EncounterWatcher::EncounterWatcher(const SceneWorld& world, EventJournal& journal)
    : _world(world), _journal(journal) {}

void EncounterWatcher::Update(const std::vector<AIMainBase*>& mains) {
    for (auto& [serial, open] : _openEncounters) {
        open.seen = false;
    }
    for (AIMainBase* base : mains) {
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
        EventJournal::Record record = _journal.Make("encounter");
        record["phase"] = "resolved";
        record["agents"] = {open.names[0], open.names[1]};
        record["decisions"] = {open.decisions[0], open.decisions[1]};
        record["rule"] = open.rule;
        record["closest"] = JsonNumbers::Measure(open.closest);
        nlohmann::ordered_json turns = nlohmann::ordered_json::array();
        for (int i = 0; i < 2; ++i) {
            turns.push_back(open.firstTurn[i] == 0 ? "none" : open.firstTurn[i] > 0 ? "port" : "starboard");
        }
        record["turns"] = turns;
        record["serial"] = it->first;
        _journal.Add(std::move(record));
        it = _openEncounters.erase(it);
    }
    std::set<Pair> now;
    UpdatePairs(mains, now);
    for (const Pair& pair : _open) {
        if (!now.count(pair)) {
            EventJournal::Record record = _journal.Make("encounter");
            record["phase"] = "resolved";
            record["agents"] = {pair.first, pair.second};
            _journal.Add(std::move(record));
        }
    }
    _open = std::move(now);
}

void EncounterWatcher::WatchTable(const AgentEncounterTable& table) {
    for (const Encounter* encounter : table.GetTable().GetEncounters()) {
        const Participant* participants[2] = {encounter->first.get(), encounter->second.get()};
        const auto [it, created] = _openEncounters.try_emplace(encounter->serial);
        OpenEncounter& open = it->second;
        open.seen = true;
        if (created) {
            ++_created;
            EventJournal::Record record = _journal.Make("encounter");
            record["phase"] = "created";
            nlohmann::ordered_json rules = nlohmann::ordered_json::array();
            nlohmann::ordered_json bearings = nlohmann::ordered_json::array();
            for (int i = 0; i < 2; ++i) {
                const auto* agent = dynamic_cast<const AIAgentVessel*>(participants[i]->agent);
                open.names[i] = agent ? _world.NameOf(agent->Get3DObject()) : std::string();
                open.decisions[i] = EncounterClassification::DecisionText(participants[i]->decision);
                open.startYaw[i] = YawOf(*participants[i]->agent);
                rules.push_back(participants[i]->rule ? participants[i]->rule->GetName() : "");
                bearings.push_back(
                    EncounterClassification::RelativeBearingText(participants[i]->relativeBearing));
            }
            open.rule = encounter->rule ? encounter->rule->GetName() : "";
            record["agents"] = {open.names[0], open.names[1]};
            record["decisions"] = {open.decisions[0], open.decisions[1]};
            record["rule"] = open.rule;
            record["rules"] = rules;
            record["bearings"] = bearings;
            record["distance"] = JsonNumbers::Measure(HorizontalGeometry::HorizontalDistance(
                participants[0]->agent->GetPosition(), participants[1]->agent->GetPosition()));
            record["time_to_collision"] = JsonNumbers::Measure(encounter->timeToCollision);
            record["serial"] = encounter->serial;
            _journal.Add(std::move(record));
        }
        const double gap = EncounterGeometry::RectangleDistance(participants[0]->agent->GetHullBox(),
                                                                participants[1]->agent->GetHullBox());
        open.closest = open.closest < 0.0 ? gap : std::min(open.closest, gap);
        for (int i = 0; i < 2; ++i) {
            const float turned =
                HorizontalGeometry::WrapAngle(YawOf(*participants[i]->agent) - open.startYaw[i]);
            // The first clear alteration is the one that keeps clear; swinging back to the path
            // afterwards, often the larger turn, is not.
            if (open.firstTurn[i] == 0 && std::abs(turned) >= kHeldCourse) {
                open.firstTurn[i] = turned > 0.0f ? 1 : -1;
            }
        }
        if (encounter->closeQuarters && !open.closeQuarters) {
            open.closeQuarters = true;
            EventJournal::Record record = _journal.Make("encounter");
            record["phase"] = "close_quarters";
            record["agents"] = {open.names[0], open.names[1]};
            record["serial"] = encounter->serial;
            _journal.Add(std::move(record));
        }
    }
}

void EncounterWatcher::UpdatePairs(const std::vector<AIMainBase*>& mains, std::set<Pair>& now) {
    for (AIMainBase* base : mains) {
        auto* main = dynamic_cast<AIMainVessels*>(base);
        const VesselEncounterTable* table = main ? main->GetEncounterTable() : nullptr;
        if (!table || dynamic_cast<const AgentEncounterTable*>(table)) {
            continue;
        }
        std::vector<AIAgentVessel*> partners;
        for (unsigned i = 0; i < main->GetAgentsCount(); ++i) {
            auto* vessel = static_cast<AIAgentVessel*>(main->AtAgent(i));
            partners.clear();
            table->GetPartners(vessel, partners);
            const std::string name = _world.NameOf(vessel->Get3DObject());
            for (AIAgentVessel* partner : partners) {
                const std::string other = _world.NameOf(partner->Get3DObject());
                const Pair pair = name < other ? Pair{name, other} : Pair{other, name};
                if (!now.insert(pair).second || _open.count(pair)) {
                    continue;
                }
                ++_created;
                EventJournal::Record record = _journal.Make("encounter");
                record["phase"] = "created";
                record["agents"] = {pair.first, pair.second};
                const AIAgentVessel* first = pair.first == name ? vessel : partner;
                const AIAgentVessel* second = first == vessel ? partner : vessel;
                if (first->GetControl() && second->GetControl()) {
                    record["bearings"] = {
                        JsonNumbers::Measure(RelativeBearing(*first->GetControl(), *second->GetControl())),
                        JsonNumbers::Measure(RelativeBearing(*second->GetControl(), *first->GetControl()))};
                    record["distance"] = JsonNumbers::Measure(
                        std::hypot(first->GetControl()->position.x - second->GetControl()->position.x,
                                   first->GetControl()->position.z - second->GetControl()->position.z));
                }
                record["decisions"] = {table->DescribeEncountersOf(first),
                                       table->DescribeEncountersOf(second)};
                _journal.Add(std::move(record));
            }
        }
    }
}

}  // namespace Seasim
