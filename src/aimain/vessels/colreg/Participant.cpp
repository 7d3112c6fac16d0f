/*
 * Holds one vessel's side of an encounter. The constructor stores the agent, decision, bearing and
 * rule, and behaviours are added to the list from outside. Forget drops one behaviour, and Clear
 * (also run by the destructor) calls ReleaseParticipant on each remaining behaviour before
 * emptying the list. Describe formats the decision with figures read from the attached encounter.
 */
#include "aimain/vessels/colreg/Participant.h"

#include <algorithm>
#include <cfloat>
#include <cstdio>

#include "aimain/vessels/colreg/ColregBehavior.h"
#include "aimain/vessels/colreg/Encounter.h"
#include "aimain/vessels/colreg/EncounterGeometry.h"
#include "aimain/vessels/colreg/EncounterVessel.h"

Participant::Participant(EncounterVessel* agent_, int decision_, int relativeBearing_, const Colreg* rule_)
    : agent(agent_), decision(decision_), relativeBearing(relativeBearing_), rule(rule_) {}

Participant::~Participant() {
    Clear();
}

// ReleaseParticipant is called on each entry while the pointers are still in the list; only then
// is the list emptied.
void Participant::Clear() {
    for (ColregBehavior* behaviour : behaviours) {
        behaviour->ReleaseParticipant();
    }
    behaviours.clear();
}

// Erase-remove drops every copy of the pointer; a behaviour not in the list leaves it unchanged.
void Participant::Forget(const ColregBehavior* behaviour) {
    behaviours.erase(std::remove(behaviours.begin(), behaviours.end(), behaviour), behaviours.end());
}

std::string Participant::Describe() const {
    double timeToCollision = 0.0;
    // With no encounter attached, Describe prints zero times, a FLT_MAX distance and "Doesn't
    // still exist".
    double collisionDistance = FLT_MAX;
    double collisionMs = 0.0;
    bool stillPredicted = false;
    if (encounter != nullptr) {
        timeToCollision = encounter->timeToCollision;
        collisionDistance =
            EncounterGeometry::RectangleDistance(agent->GetHullBox(), encounter->collisionArea);
        collisionMs = encounter->collisionWatch.ElapsedMilliseconds();
        stillPredicted = encounter->collisionStillPredicted;
    }
    char text[192];
    std::snprintf(text, sizeof text, " Time %.1lf sec, colDist %.1lfm, lifeTime %.1lfms, action ",
                  timeToCollision, collisionDistance, collisionMs);
    // The decision text comes first, then the figures; the snprintf text ends with " action ",
    // which runs straight into the existence phrase.
    return std::string(EncounterClassification::DecisionText(decision)) + text +
           (stillPredicted ? " Does still exist" : " Doesn't still exist");
}
