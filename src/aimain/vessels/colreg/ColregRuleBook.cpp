/*
 * Turns the collision regulations into a fixed, ordered table of named predicates, and answers for
 * an ordered pair of vessels which rule decides and whether the first vessel gives way or stands
 * on. Each predicate asks one question from the own vessel's side: must own keep out of the way of
 * other. DecideEncounter builds both views of the pair, asks the rules in table order through
 * EvaluatePair, and stops at the first result it recognises. Idle vessels, those whose path
 * follower is idle, fall into the not-under-command class and match none of the class rules.
 */
#include "aimain/vessels/colreg/ColregRuleBook.h"

#include "CustomEnums/VesselClass.h"
#include "aimain/vessels/colreg/EncounterVessel.h"
#include "aimain/vessels/helm/WaypointQueue.h"

namespace {

// Lengths are in the vessels' own length units and every comparison with them is strict, so a
// vessel of exactly 100 is not long and one of exactly 20 is not small.
constexpr float kSmallVesselLength = 20.0f;
constexpr float kGoodWillSmallLength = 25.0f;
constexpr float kLongVesselLength = 100.0f;

// A vessel without a path follower is never idle, so it keeps its own class in every test below.
bool IsIdle(const EncounterVessel& vessel) {
    return vessel.HasPathFollower() && vessel.IsPathFollowerIdle();
}

/// An idle vessel counts as not under command (anchored).
int EffectiveClass(const EncounterVessel& vessel) {
    // Used only where two classes are compared, so an idle power-driven vessel and an anchored one
    // count as equal and can meet head-on or cross as equals.
    return IsIdle(vessel) ? CustomEnums::NotUnderCommandAnchored : vessel.GetVesselClass();
}

/// An idle vessel belongs to no class of the class rules.
bool ClassIs(const EncounterVessel& vessel, int vesselClass) {
    // Unlike EffectiveClass, an idle vessel matches no class here, not even
    // NotUnderCommandAnchored.
    return !IsIdle(vessel) && vessel.GetVesselClass() == vesselClass;
}

/// The waypoint the vessel steers for carries the channel flag.
bool InChannel(const EncounterVessel& vessel) {
    // A vessel with no waypoint queue is never in a channel.
    const WaypointQueue* queue = vessel.GetWaypointQueue();
    return queue != nullptr && queue->SteersInChannel();
}

/// A vessel without a path follower is taken to be in the channel.
bool UsingChannel(const EncounterVessel& vessel) {
    return !vessel.HasPathFollower() || InChannel(vessel);
}

bool BoundToChannel(const EncounterVessel& vessel) {
    // Long means strictly over kLongVesselLength: a vessel of length 100 in the channel is using
    // it but not bound to it.
    return UsingChannel(vessel) && vessel.GetLength() > kLongVesselLength;
}

bool NotUnderCommand(const EncounterVessel& vessel) {
    // Reads the raw class, then adds idle vessels, so an idle vessel of any class counts as not
    // under command.
    const int vesselClass = vessel.GetVesselClass();
    return vesselClass == CustomEnums::NotUnderCommandAground ||
           vesselClass == CustomEnums::NotUnderCommandMoored ||
           vesselClass == CustomEnums::NotUnderCommandAnchored || IsIdle(vessel);
}

using GiveWayTest = bool (*)(EncounterView& own, const EncounterView& other);

// One predicate per rule: true when own keeps out of the way of other.

bool ColregNotUnderCommand(EncounterView&, const EncounterView& other) {
    // Looks only at the other vessel, so when both are not under command the predicate holds from
    // both sides.
    return NotUnderCommand(*other.agent);
}
bool ColregOvertaking(EncounterView& own, const EncounterView&) {
    return own.relativeBearing == RelativeBearingClass::Overtaking;
}
bool ColregGoodWill(EncounterView& own, const EncounterView& other) {
    // E.g. a 24-unit own vessel against a 150-unit other satisfies it; at 25 units, or against a
    // 100-unit other, it does not.
    return own.agent->GetLength() < kGoodWillSmallLength && other.agent->GetLength() > kLongVesselLength;
}
bool ColregChannelSmallBound(EncounterView& own, const EncounterView& other) {
    return own.agent->GetLength() < kSmallVesselLength && BoundToChannel(*other.agent);
}
bool ColregChannelSailingBound(EncounterView& own, const EncounterView& other) {
    return ClassIs(*own.agent, CustomEnums::Sailing) && BoundToChannel(*other.agent);
}
bool ColregChannelFishingUsing(EncounterView& own, const EncounterView& other) {
    return ClassIs(*own.agent, CustomEnums::Fishing) && UsingChannel(*other.agent);
}
bool ColregChannelOutsideUsing(EncounterView& own, const EncounterView& other) {
    // An own vessel without a path follower is never outside the channel, because UsingChannel
    // treats such a vessel as inside.
    return own.agent->HasPathFollower() && !InChannel(*own.agent) && UsingChannel(*other.agent);
}
bool ColregHeadOn(EncounterView& own, const EncounterView& other) {
    return EffectiveClass(*own.agent) == EffectiveClass(*other.agent) &&
           own.relativeBearing == RelativeBearingClass::HeadOn;
}
bool ColregCrossingEqual(EncounterView& own, const EncounterView& other) {
    if (EffectiveClass(*own.agent) != EffectiveClass(*other.agent) ||
        own.relativeBearing != RelativeBearingClass::Crossing) {
        return false;
    }
    // Starboardness is worked out only after the class and bearing tests pass, and is cached in
    // the own view; this is why every predicate takes own by non-const reference.
    if (own.starboardness == Starboardness::Unknown) {
        own.starboardness = EncounterClassification::ComputeStarboardness(*own.agent, *other.agent);
    }
    return own.starboardness == Starboardness::Starboard;
}
bool ColregSeaPlane(EncounterView& own, const EncounterView&) {
    return ClassIs(*own.agent, CustomEnums::SeaPlane);
}
bool ColregPD(EncounterView& own, const EncounterView&) {
    return ClassIs(*own.agent, CustomEnums::PowerDriven);
}
bool ColregSailing(EncounterView& own, const EncounterView&) {
    return ClassIs(*own.agent, CustomEnums::Sailing);
}
bool ColregFishing(EncounterView& own, const EncounterView&) {
    return ClassIs(*own.agent, CustomEnums::Fishing);
}
bool ColregConstrainedByDraught(EncounterView& own, const EncounterView&) {
    return ClassIs(*own.agent, CustomEnums::ConstrainedByDraught);
}

/// A rule given by its texts and its predicate.
class TabledColreg : public Colreg {
public:
    // The parameter order puts description before number, the reverse of RuleEntry's fields.
    TabledColreg(const char* name, const char* description, const char* number, GiveWayTest test)
        : Colreg(name, description, number), _test(test) {}
    bool MustGiveWay(EncounterView& own, const EncounterView& other) const override {
        return _test(own, other);
    }

private:
    GiveWayTest _test;
};

// Field order matches the brace initialisers in kRules: name, number, description, predicate.
struct RuleEntry {
    const char* name;
    const char* number;
    const char* description;
    GiveWayTest test;
};

// The general class hierarchy comes last, as a fall-back behind the situation rules.
const RuleEntry kRules[] = {
    {"NotUnderCommand", "18e", "All vessels must give way to the vessels that are not under command",
     ColregNotUnderCommand},
    {"Overtaking", "13a", "Overtaking vessels keep out of the way of overtaken vessels", ColregOvertaking},
    {"GoodWill", "-", "It would be nice if small vessels would give way to large vessels", ColregGoodWill},
    {"Channel Small Bound", "9b1",
     "Small vessels keep out of the way of vessels that are bound to the channel", ColregChannelSmallBound},
    {"Channel Sailing Bound", "9b2",
     "Sailing vessels keep out of the way of vessels that are bound to the channel",
     ColregChannelSailingBound},
    {"Channel Fishing Using", "9c",
     "Fishing vessels keep out of the way of vessels that are using the channel", ColregChannelFishingUsing},
    {"Channel Outside Using", "9d",
     "Vessels outside the channel keep out of the way of vessels that are using the channel",
     ColregChannelOutsideUsing},
    {"HeadOn", "14a", "Equal Vessels that meet in a Head-on situation must give way to each other",
     ColregHeadOn},
    {"Crossing Equal", "15",
     "Vessels must give way to other vessels of equal class that are on the starboard side and in a "
     "crossing situation",
     ColregCrossingEqual},
    {"SeaPlane", "18e", "Sea Planes must give way to the rest", ColregSeaPlane},
    {"PD", "18a", "Power Driven Vessels must give way to the remaining rest", ColregPD},
    {"Sailing", "18b", "Sailing Vessels must give way to the remaining rest", ColregSailing},
    {"Fishing", "18c", "Fishing Vessels must give way to the remaining rest", ColregFishing},
    {"ConstrainedByDraught", "18d",
     "Vessels that are constrained by their draught must give way to the remaining rest",
     ColregConstrainedByDraught},
};

}  // namespace

// Copies the table in order, so _rules keeps the table's priority; number and description are
// passed swapped to fit the constructor.
ColregRuleBook::ColregRuleBook() {
    for (const RuleEntry& entry : kRules) {
        _rules.push_back(
            std::make_unique<TabledColreg>(entry.name, entry.description, entry.number, entry.test));
    }
}

EncounterRuling ColregRuleBook::DecideEncounter(EncounterVessel* own, EncounterVessel* other) const {
    EncounterView ownView;
    EncounterView otherView;
    // When the views cannot be built, the ruling is value-initialised: decision 0, no rule,
    // bearing Unknown.
    if (!EncounterClassification::BuildEncounterViews(own, other, ownView, otherView)) {
        return {};
    }
    // Starts as give way, so a pair that no rule covers still has own keep clear, with a null
    // rule.
    EncounterRuling ruling{EncounterDecision::GiveWay, nullptr, ownView.relativeBearing};
    for (const auto& rule : _rules) {
        const int result = rule->EvaluatePair(ownView, otherView);
        // Results 1 and 3 both mean give way here; any result other than 1, 2 or 3 passes on to
        // the next rule.
        if (result == 1 || result == 3) {
            ruling.rule = rule.get();
            return ruling;
        }
        if (result == 2) {
            // Result 2 is the only one that makes own stand on.
            ruling.decision = EncounterDecision::StandOn;
            ruling.rule = rule.get();
            return ruling;
        }
    }
    return ruling;
}
