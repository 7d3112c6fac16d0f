#pragma once
// The table of pairwise vessel encounters: creation, re-evaluation, resolution and removal.

#include <cstddef>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "aimain/vessels/colreg/EncounterGeometry.h"

class ColregRuleBook;
class Encounter;
class EncounterVessel;
class Participant;

/// Keeps one encounter per pair of vessels that are close and on a collision course, with each
/// vessel's decision, and hands the helms their behaviours. Refresh examines only the pairs close
/// enough to matter and those already in an encounter, in the order of a walk over every pair.
class EncounterTable {
public:
    /// The rules decide every encounter; they outlive the table.
    explicit EncounterTable(const ColregRuleBook& rules);
    EncounterTable(const EncounterTable&) = delete;
    EncounterTable& operator=(const EncounterTable&) = delete;
    /// Ends every encounter (behaviours stay with the helms, finished).
    ~EncounterTable();

    /// Every pair (i, j), j < i, of the vessels in the main's list order: the existing encounter is
    /// updated, otherwise one is created when the pair qualifies. Pairs too far apart for either are
    /// skipped without being looked at.
    void Refresh(const std::vector<EncounterVessel*>& vessels);
    /// One pair; first is the vessel later in the main's list.
    void RefreshPair(EncounterVessel* first, EncounterVessel* second);
    /// Removes every encounter of the vessel, last first.
    void RemoveEncountersOf(const EncounterVessel* vessel);

    /// The vessels the given one is in an encounter with.
    void GetPartners(const EncounterVessel* vessel, std::vector<EncounterVessel*>& partners) const;
    /// One line per encounter of the vessel ("\n" + the participant's text); empty for none.
    std::string DescribeEncountersOf(const EncounterVessel* vessel) const;
    /// The encounter of the pair (either order), or null.
    Encounter* Find(const EncounterVessel* a, const EncounterVessel* b) const;
    const std::vector<Encounter*>& GetEncounters() const { return _encounters; }

    /// Pairs looked at by the last Refresh.
    std::size_t GetPairsExamined() const { return _pairsExamined; }
    /// Encounters created so far.
    unsigned long GetCreatedCount() const { return _created; }

    /// Creates the helm behaviours of a participant whose vessel has a helm and takes COLREG
    /// behaviours: by decision and relative bearing, plus one more when the other is the player's.
    static void CreateParticipantBehaviours(Participant& participant, const Participant& other);

private:
    using PairKey = std::pair<const EncounterVessel*, const EncounterVessel*>;
    struct PairKeyHash {
        std::size_t operator()(const PairKey& key) const;
    };

    static PairKey KeyOf(const EncounterVessel* a, const EncounterVessel* b);
    void TryCreate(EncounterVessel* first, EncounterVessel* second);
    void Update(Encounter& encounter);
    bool IsResolved(const Encounter& encounter,
                    const EncounterGeometry::CollisionPrediction& prediction) const;
    void Remove(std::size_t index);
    void Index(Encounter* encounter);
    void Unindex(const Encounter* encounter);

    const ColregRuleBook& _rules;
    std::vector<Encounter*> _encounters;
    std::unordered_map<PairKey, Encounter*, PairKeyHash> _byPair;
    std::unordered_map<const EncounterVessel*, std::vector<Encounter*>> _byVessel;
    std::size_t _pairsExamined = 0;
    unsigned long _created = 0;
};
