#include "EncounterWatcher.h"

#include <cmath>

#include "EventJournal.h"
#include "JsonNumbers.h"
#include "SceneWorld.h"
#include "aimain/vessels/AIAgentVessel.h"
#include "aimain/vessels/AIMainVessels.h"
#include "aimain/vessels/VesselControl.h"
#include "aimain/vessels/VesselEncounterTable.h"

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

}  // namespace

EncounterWatcher::EncounterWatcher(const SceneWorld& world, EventJournal& journal)
    : _world(world), _journal(journal) {}

void EncounterWatcher::Update(const std::vector<AIMainBase*>& mains) {
    std::set<Pair> now;
    for (AIMainBase* base : mains) {
        auto* main = dynamic_cast<AIMainVessels*>(base);
        const VesselEncounterTable* table = main ? main->GetEncounterTable() : nullptr;
        if (!table) {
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

}  // namespace Seasim
