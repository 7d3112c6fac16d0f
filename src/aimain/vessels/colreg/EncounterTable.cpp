#include "aimain/vessels/colreg/EncounterTable.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

#include "aimain/vessels/VesselAgentConfigurationManager.h"
#include "aimain/vessels/colreg/ColregRuleBook.h"
#include "aimain/vessels/colreg/CrossingColregBehavior.h"
#include "aimain/vessels/colreg/Encounter.h"
#include "aimain/vessels/colreg/EncounterVessel.h"
#include "aimain/vessels/colreg/HeadOnColregBehavior.h"
#include "aimain/vessels/colreg/OvertakingColregBehavior.h"
#include "aimain/vessels/colreg/StandOnColregBehavior.h"
#include "aimain/vessels/colreg/UglyHackColregBehavior.h"

using EncounterGeometry::CollisionPrediction;
using OrloMathLib::Vec3;

namespace {

/// An encounter is left alone this long after it starts.
constexpr double kSettleMs = 2000.0;
constexpr float kCreationFactor = 1.0f;
constexpr float kResolutionFactor = 2.0f;

/// Either vessel's current order is aimed at the other.
bool Commanded(const EncounterVessel& a, const EncounterVessel& b) {
    const Core::I3DObject* aTarget = a.GetCommandObject();
    const Core::I3DObject* bTarget = b.GetCommandObject();
    return (aTarget != nullptr && aTarget == b.GetVesselObject()) ||
           (bTarget != nullptr && bTarget == a.GetVesselObject());
}

/// The distance between the two grows.
bool DrawingApart(const EncounterVessel& a, const EncounterVessel& b) {
    const Vec3 apart = b.GetPosition() - a.GetPosition();
    const Vec3 opening = EncounterGeometry::VelocityOf(b) - EncounterGeometry::VelocityOf(a);
    return apart.x * opening.x + apart.z * opening.z > 0.0f;
}

/// The overtaking hull lies wholly ahead of the overtaken bow or wholly abaft its stern, and the two
/// draw apart.
bool OvertakingDone(const EncounterVessel& overtaking, const EncounterVessel& overtaken) {
    const Vec3 forward = overtaken.GetForward();
    const Vec3 position = overtaken.GetPosition();
    const float halfLength = 0.5f * overtaken.GetLength();
    const VesselGeometry::BoxCorners hull = overtaking.GetHullBox();
    const bool ahead = EncounterGeometry::WhollyBeyond(hull, position + forward * halfLength, forward);
    const bool astern = EncounterGeometry::WhollyBeyond(hull, position - forward * halfLength, -forward);
    return (ahead || astern) && DrawingApart(overtaken, overtaking);
}

/// Each hull lies wholly behind the line through the other vessel's position across its heading.
bool PassedAbeam(const EncounterVessel& a, const EncounterVessel& b) {
    return EncounterGeometry::WhollyBeyond(a.GetHullBox(), b.GetPosition(), -b.GetForward()) &&
           EncounterGeometry::WhollyBeyond(b.GetHullBox(), a.GetPosition(), -a.GetForward());
}

/// Each vessel has the other behind it.
bool BothBehind(const EncounterVessel& a, const EncounterVessel& b) {
    const Vec3 ab = b.GetPosition() - a.GetPosition();
    const Vec3 fa = a.GetForward();
    const Vec3 fb = b.GetForward();
    return fa.x * ab.x + fa.z * ab.z < 0.0f && -(fb.x * ab.x + fb.z * ab.z) < 0.0f;
}

}  // namespace

std::size_t EncounterTable::PairKeyHash::operator()(const PairKey& key) const {
    const std::size_t a = std::hash<const void*>()(key.first);
    const std::size_t b = std::hash<const void*>()(key.second);
    return a ^ (b + 0x9e3779b97f4a7c15ULL + (a << 6) + (a >> 2));
}

EncounterTable::EncounterTable(const ColregRuleBook& rules) : _rules(rules) {}

EncounterTable::~EncounterTable() {
    for (Encounter* encounter : _encounters) {
        delete encounter;
    }
}

EncounterTable::PairKey EncounterTable::KeyOf(const EncounterVessel* a, const EncounterVessel* b) {
    return std::less<const EncounterVessel*>()(a, b) ? PairKey{a, b} : PairKey{b, a};
}

Encounter* EncounterTable::Find(const EncounterVessel* a, const EncounterVessel* b) const {
    const auto found = _byPair.find(KeyOf(a, b));
    return found == _byPair.end() ? nullptr : found->second;
}

void EncounterTable::Refresh(const std::vector<EncounterVessel*>& vessels) {
    const std::size_t count = vessels.size();
    // Sweep along x: a pair can only start an encounter when their reach windows overlap (the sum of
    // the two shares bounds the pair's reach).
    struct Extent {
        float low;
        float high;
        float z;
        float reach;
        std::size_t index;
    };
    float longestTurnAway = 0.0f;
    for (const EncounterVessel* vessel : vessels) {
        longestTurnAway = std::max(longestTurnAway, EncounterGeometry::TurnAwayTime(*vessel));
    }
    std::vector<Extent> extents;
    extents.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const float reach = EncounterGeometry::ReachShare(*vessels[i], longestTurnAway) * kCreationFactor;
        const Vec3 position = vessels[i]->GetPosition();
        extents.push_back({position.x - reach, position.x + reach, position.z, reach, i});
    }
    std::sort(extents.begin(), extents.end(), [](const Extent& a, const Extent& b) { return a.low < b.low; });
    std::vector<std::pair<std::size_t, std::size_t>> pairs;
    for (std::size_t a = 0; a < extents.size(); ++a) {
        for (std::size_t b = a + 1; b < extents.size() && extents[b].low <= extents[a].high; ++b) {
            if (std::abs(extents[a].z - extents[b].z) <= extents[a].reach + extents[b].reach) {
                const std::size_t i = std::max(extents[a].index, extents[b].index);
                const std::size_t j = std::min(extents[a].index, extents[b].index);
                pairs.emplace_back(i, j);
            }
        }
    }
    // Pairs already in an encounter are updated wherever they are.
    if (!_encounters.empty()) {
        std::unordered_map<const EncounterVessel*, std::size_t> indexOf;
        indexOf.reserve(count);
        for (std::size_t i = 0; i < count; ++i) {
            indexOf.emplace(vessels[i], i);
        }
        for (const Encounter* encounter : _encounters) {
            const auto first = indexOf.find(encounter->first->agent);
            const auto second = indexOf.find(encounter->second->agent);
            if (first != indexOf.end() && second != indexOf.end()) {
                pairs.emplace_back(std::max(first->second, second->second),
                                   std::min(first->second, second->second));
            }
        }
    }
    std::sort(pairs.begin(), pairs.end());
    pairs.erase(std::unique(pairs.begin(), pairs.end()), pairs.end());
    _pairsExamined = pairs.size();
    for (const auto& [i, j] : pairs) {
        RefreshPair(vessels[i], vessels[j]);
    }
}

void EncounterTable::RefreshPair(EncounterVessel* first, EncounterVessel* second) {
    if (first == nullptr || second == nullptr || first == second) {
        return;
    }
    if (Encounter* encounter = Find(first, second)) {
        Update(*encounter);
    } else {
        TryCreate(first, second);
    }
}

void EncounterTable::TryCreate(EncounterVessel* first, EncounterVessel* second) {
    if (!EncounterGeometry::InRange(*first, *second, kCreationFactor) || Commanded(*first, *second)) {
        return;
    }
    std::unique_ptr<Encounter> encounter;
    if (VesselGeometry::BoxesOverlap(first->GetHullBox(), second->GetHullBox())) {
        // Already touching: both keep clear of the other, nobody stands on.
        encounter =
            std::make_unique<Encounter>(std::make_unique<Participant>(first, EncounterDecision::GiveWay,
                                                                      RelativeBearingClass::Unknown, nullptr),
                                        std::make_unique<Participant>(second, EncounterDecision::GiveWay,
                                                                      RelativeBearingClass::Unknown, nullptr),
                                        nullptr);
        encounter->collisionArea = first->GetHullBox();
    } else {
        const CollisionPrediction prediction = EncounterGeometry::PredictCollision(*first, *second);
        if (!prediction.hit) {
            return;
        }
        EncounterRuling firstRuling = _rules.DecideEncounter(first, second);
        EncounterRuling secondRuling = _rules.DecideEncounter(second, first);
        // Each decides from its own view; when each has the other abaft its beam (a small vessel on a
        // long hull's quarter), each is overtaken in its own eyes and nobody would keep out of the way.
        if (firstRuling.decision == EncounterDecision::StandOn &&
            secondRuling.decision == EncounterDecision::StandOn) {
            firstRuling.decision = EncounterDecision::GiveWay;
            secondRuling.decision = EncounterDecision::GiveWay;
        }
        encounter = std::make_unique<Encounter>(
            std::make_unique<Participant>(first, firstRuling.decision, firstRuling.relativeBearing,
                                          firstRuling.rule),
            std::make_unique<Participant>(second, secondRuling.decision, secondRuling.relativeBearing,
                                          secondRuling.rule),
            firstRuling.rule);
        encounter->timeToCollision = prediction.timeToCollision;
        encounter->collisionArea = prediction.collisionArea;
    }
    encounter->serial = ++_created;
    CreateParticipantBehaviours(*encounter->first, *encounter->second);
    CreateParticipantBehaviours(*encounter->second, *encounter->first);
    Encounter* created = encounter.release();
    _encounters.push_back(created);
    Index(created);
}

void EncounterTable::CreateParticipantBehaviours(Participant& participant, const Participant& other) {
    EncounterVessel* vessel = participant.agent;
    if (!vessel->HasHelm() || !vessel->GetConfigurationBool(VesselKey::HasColregBehaviors)) {
        return;
    }
    // A vessel that takes no avoiding action (no helm or no COLREG behaviours, or the player's) will not
    // keep out of the way: the stand-on vessel does, as soon as the encounter starts, rather than hold
    // on and stop at the last moment in its way.
    const EncounterVessel& otherVessel = *other.agent;
    const bool otherKeepsClear = otherVessel.HasHelm() &&
                                 otherVessel.GetConfigurationBool(VesselKey::HasColregBehaviors) &&
                                 !otherVessel.IsPlayer();
    std::unique_ptr<ColregBehavior> behaviour;
    if (participant.decision == EncounterDecision::StandOn && otherKeepsClear) {
        behaviour = std::make_unique<StandOnColregBehavior>(&participant, other.agent);
    } else if (participant.relativeBearing == RelativeBearingClass::Overtaking) {
        behaviour = std::make_unique<OvertakingColregBehavior>(&participant, other.agent);
    } else if (participant.relativeBearing == RelativeBearingClass::Crossing) {
        behaviour = std::make_unique<CrossingColregBehavior>(&participant, other.agent);
    } else {
        behaviour = std::make_unique<HeadOnColregBehavior>(&participant, other.agent);
    }
    participant.behaviours.push_back(behaviour.get());
    vessel->AddHelmBehavior(std::move(behaviour));
    if (other.agent->IsPlayer()) {
        auto extra = std::make_unique<UglyHackColregBehavior>(&participant, other.agent);
        participant.behaviours.push_back(extra.get());
        vessel->AddHelmBehavior(std::move(extra));
    }
}

void EncounterTable::Update(Encounter& encounter) {
    if (encounter.lifeWatch.ElapsedMilliseconds() < kSettleMs) {
        return;
    }
    EncounterVessel* first = encounter.first->agent;
    EncounterVessel* second = encounter.second->agent;
    // Hulls that touch in spite of the encounter: standing on (or stopping) keeps them together, so
    // the encounter starts again as one between touching hulls, both keeping clear of the other.
    if (encounter.first->relativeBearing != RelativeBearingClass::Unknown &&
        VesselGeometry::BoxesOverlap(first->GetHullBox(), second->GetHullBox())) {
        const auto at = std::find(_encounters.begin(), _encounters.end(), &encounter);
        Remove(static_cast<std::size_t>(at - _encounters.begin()));
        TryCreate(first, second);
        return;
    }
    const CollisionPrediction prediction = EncounterGeometry::PredictCollision(*first, *second);
    if (IsResolved(encounter, prediction)) {
        const auto at = std::find(_encounters.begin(), _encounters.end(), &encounter);
        Remove(static_cast<std::size_t>(at - _encounters.begin()));
        return;
    }
    if (!prediction.hit) {
        encounter.collisionWatch.Stop();
        encounter.collisionStillPredicted = false;
        return;
    }
    encounter.collisionStillPredicted = true;
    if (encounter.collisionWatch.ElapsedMilliseconds() == 0.0) {
        encounter.collisionWatch.Start();
    }
    encounter.timeToCollision = prediction.timeToCollision;
    encounter.collisionArea = prediction.collisionArea;
}

bool EncounterTable::IsResolved(const Encounter& encounter, const CollisionPrediction& prediction) const {
    const EncounterVessel& first = *encounter.first->agent;
    const EncounterVessel& second = *encounter.second->agent;
    if (!EncounterGeometry::InRange(first, second, kResolutionFactor) || Commanded(first, second)) {
        return true;
    }
    switch (encounter.first->relativeBearing) {
        case RelativeBearingClass::HeadOn:
            // Ends once the two have passed each other, not while they still close.
            return !prediction.hit && PassedAbeam(first, second);
        case RelativeBearingClass::Crossing:
            // Centres behind each other while the hulls are still on a collision course is not yet clear.
            // A vessel keeping clear by running along with the other (turned away from one crossing
            // from its port side) never gets it behind: past the closest approach is over as well.
            return !prediction.hit && (BothBehind(first, second) || DrawingApart(first, second));
        case RelativeBearingClass::Overtaking:
            return !prediction.hit && OvertakingDone(first, second);
        case RelativeBearingClass::Overtaken:
            return !prediction.hit && OvertakingDone(second, first);
        default:
            // Hulls that overlapped at the start: once apart and drawing apart.
            return !prediction.hit && !VesselGeometry::BoxesOverlap(first.GetHullBox(), second.GetHullBox());
    }
}

void EncounterTable::Remove(std::size_t index) {
    Encounter* encounter = _encounters[index];
    _encounters.erase(_encounters.begin() + static_cast<std::ptrdiff_t>(index));
    Unindex(encounter);
    delete encounter;
}

void EncounterTable::RemoveEncountersOf(const EncounterVessel* vessel) {
    for (std::size_t i = _encounters.size(); i-- > 0;) {
        if (_encounters[i]->first->agent == vessel || _encounters[i]->second->agent == vessel) {
            Remove(i);
        }
    }
}

void EncounterTable::Index(Encounter* encounter) {
    _byPair[KeyOf(encounter->first->agent, encounter->second->agent)] = encounter;
    _byVessel[encounter->first->agent].push_back(encounter);
    _byVessel[encounter->second->agent].push_back(encounter);
}

void EncounterTable::Unindex(const Encounter* encounter) {
    _byPair.erase(KeyOf(encounter->first->agent, encounter->second->agent));
    for (const EncounterVessel* vessel : {encounter->first->agent, encounter->second->agent}) {
        const auto found = _byVessel.find(vessel);
        if (found == _byVessel.end()) {
            continue;
        }
        auto& list = found->second;
        list.erase(std::remove(list.begin(), list.end(), encounter), list.end());
        if (list.empty()) {
            _byVessel.erase(found);
        }
    }
}

void EncounterTable::GetPartners(const EncounterVessel* vessel,
                                 std::vector<EncounterVessel*>& partners) const {
    const auto found = _byVessel.find(vessel);
    if (found == _byVessel.end()) {
        return;
    }
    for (const Encounter* encounter : found->second) {
        partners.push_back(encounter->first->agent == vessel ? encounter->second->agent
                                                             : encounter->first->agent);
    }
}

std::string EncounterTable::DescribeEncountersOf(const EncounterVessel* vessel) const {
    std::string text;
    const auto found = _byVessel.find(vessel);
    if (found == _byVessel.end()) {
        return text;
    }
    for (const Encounter* encounter : found->second) {
        text += '\n';
        text += encounter->ParticipantOf(vessel)->Describe();
    }
    return text;
}
