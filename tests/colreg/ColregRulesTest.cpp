// Relative bearings, starboardness and the rule list's decisions for pairs of vessels.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "CustomEnums/VesselClass.h"
#include "aimain/vessels/colreg/ColregRuleBook.h"
#include "support/FakeEncounterVessel.h"

namespace {

constexpr float kPi = 3.14159265f;

using namespace CustomEnums;

/// Where the other vessel is, seen from own at the origin heading +x (port is +z).
enum class Meeting {
    HeadOn,         // 200 m ahead, heading back
    FromStarboard,  // crossing from starboard, heading +z
    FromPort,       // crossing from port, heading -z
    BothOnPort,     // each has the other on its port bow, passing clear
    OwnOvertaking,  // 100 m ahead, same heading, slower
    OwnOvertaken,   // 100 m astern, same heading, faster
};

// Own is reset to the origin, yaw 0, 8 m/s on every call, so vessels can be reused across cases.
// For FromStarboard, own reaches x = 100 at 12.5 s while the other, 100 m to starboard and heading
// +z, reaches z = 0 at the same 12.5 s, so the two are on a collision course. In OwnOvertaking,
// own closes at 8 - 4 = 4 m/s.
void Place(Meeting meeting, FakeEncounterVessel& own, FakeEncounterVessel& other) {
    own.At(0.0f, 0.0f, 0.0f, 8.0f);
    switch (meeting) {
        case Meeting::HeadOn:
            other.At(200.0f, 0.0f, kPi, 8.0f);
            break;
        case Meeting::FromStarboard:
            other.At(100.0f, -100.0f, kPi / 2.0f, 8.0f);
            break;
        case Meeting::FromPort:
            other.At(100.0f, 100.0f, -kPi / 2.0f, 8.0f);
            break;
        case Meeting::BothOnPort:
            other.At(100.0f, 100.0f, kPi, 8.0f);
            break;
        case Meeting::OwnOvertaking:
            other.At(100.0f, 0.0f, 0.0f, 4.0f);
            break;
        case Meeting::OwnOvertaken:
            other.At(-100.0f, 0.0f, 0.0f, 12.0f);
            break;
    }
}

/// Path, channel and idling of one vessel.
struct Setup {
    // Brace initialisation fills these fields in declaration order. So {PowerDriven, 150.0f,
    // false} is a 150 m vessel without a path follower, and the fifth value sets idle.
    int vesselClass = PowerDriven;
    float length = 30.0f;
    bool pathFollower = true;
    bool inChannel = false;
    bool idle = false;
};

// The waypoint queue is always replaced by exactly one waypoint, whose channel flag carries
// inChannel, so no case sees an empty queue.
void Apply(const Setup& setup, FakeEncounterVessel& vessel) {
    vessel.vesselClass = setup.vesselClass;
    vessel.length = setup.length;
    vessel.hasPathFollower = setup.pathFollower;
    vessel.idle = setup.idle;
    Waypoint waypoint;
    waypoint.channelFlag = setup.inChannel;
    vessel.queue.waypoints = {waypoint};
}

struct RuleCase {
    const char* what;
    Meeting meeting;
    Setup own;
    Setup other;
    // In the case names, 2 goes with giving way and 1 with standing on.
    int decision;
    // The test compares this string against an empty string when the ruling has no rule.
    const char* rule;  // "" when no rule applies
};

// kPD keeps every default. kSailing and kFishing set only the class, leaving 30 m, path follower
// on, outside the channel and not idle.
const Setup kPD{};
const Setup kSailing{Sailing};
const Setup kFishing{Fishing};

// The boundary cases pin the strict comparisons. Good will applies at 24.9 m against 100.1 m, but
// not at 25.0 m, nor against exactly 100.0 m. A 150 m vessel without a path follower counts as
// channel-bound, while a 100 m one does not. A 19.9 m vessel against a channel-bound 150 m ship
// gets GoodWill, since that rule stands ahead of the channel rules in the list.
const RuleCase kRuleCases[] = {
    {"head-on of equal class: both give way", Meeting::HeadOn, kPD, kPD, 2, "HeadOn"},
    {"crossing, other on starboard: give way", Meeting::FromStarboard, kPD, kPD, 2, "Crossing Equal"},
    {"crossing, other on port: stand on", Meeting::FromPort, kPD, kPD, 1, "Crossing Equal"},
    {"power-driven, neither head-on nor starboard: both give way", Meeting::BothOnPort, kPD, kPD, 2, "PD"},
    {"restricted vessels crossing clear: no rule, both give way",
     Meeting::BothOnPort,
     {RestrictedInAbilityToManoeuvre},
     {RestrictedInAbilityToManoeuvre},
     2,
     ""},
    {"overtaking gives way", Meeting::OwnOvertaking, kPD, kPD, 2, "Overtaking"},
    {"overtaken stands on", Meeting::OwnOvertaken, kPD, kPD, 1, "Overtaking"},
    {"idle other counts as not under command",
     Meeting::HeadOn,
     kPD,
     {PowerDriven, 30.0f, true, false, true},
     2,
     "NotUnderCommand"},
    {"idle own: every other vessel gives way",
     Meeting::FromStarboard,
     {PowerDriven, 30.0f, true, false, true},
     kPD,
     1,
     "NotUnderCommand"},
    {"aground other", Meeting::FromPort, kPD, {NotUnderCommandAground}, 2, "NotUnderCommand"},
    {"good will: below 25 against above 100",
     Meeting::HeadOn,
     {PowerDriven, 24.9f},
     {PowerDriven, 100.1f},
     2,
     "GoodWill"},
    {"good will needs own below 25",
     Meeting::HeadOn,
     {PowerDriven, 25.0f},
     {PowerDriven, 100.1f},
     2,
     "HeadOn"},
    {"good will needs other above 100",
     Meeting::HeadOn,
     {PowerDriven, 24.9f},
     {PowerDriven, 100.0f},
     2,
     "HeadOn"},
    {"small against channel-bound long vessel: good will comes first",
     Meeting::HeadOn,
     {PowerDriven, 19.9f},
     {PowerDriven, 150.0f, false},
     2,
     "GoodWill"},
    {"sailing against a channel-bound long vessel",
     Meeting::FromPort,
     {Sailing, 30.0f},
     {PowerDriven, 150.0f, false},
     2,
     "Channel Sailing Bound"},
    {"sailing against a long vessel that is not in the channel",
     Meeting::FromPort,
     {Sailing, 30.0f},
     {PowerDriven, 150.0f, true, false},
     1,
     "PD"},
    {"a 100 m vessel is not bound to the channel",
     Meeting::FromPort,
     {Sailing, 30.0f},
     {PowerDriven, 100.0f, false},
     2,
     "Channel Outside Using"},
    {"fishing against a vessel in the channel",
     Meeting::FromStarboard,
     kFishing,
     {PowerDriven, 50.0f, true, true},
     2,
     "Channel Fishing Using"},
    {"fishing against a vessel outside the channel", Meeting::FromStarboard, kFishing, kPD, 1, "PD"},
    {"outside the channel against a vessel using it",
     Meeting::HeadOn,
     kPD,
     {PowerDriven, 30.0f, true, true},
     2,
     "Channel Outside Using"},
    {"in the channel against a vessel outside it",
     Meeting::HeadOn,
     {PowerDriven, 30.0f, true, true},
     kPD,
     1,
     "Channel Outside Using"},
    {"power-driven gives way to sailing", Meeting::FromPort, kPD, kSailing, 2, "PD"},
    {"sailing stands on against power-driven", Meeting::FromStarboard, kSailing, kPD, 1, "PD"},
    {"sea plane gives way", Meeting::FromPort, {SeaPlane}, kSailing, 2, "SeaPlane"},
    {"fishing stands on against sailing", Meeting::FromStarboard, kFishing, kSailing, 1, "Sailing"},
    {"constrained by draught gives way to restricted",
     Meeting::FromPort,
     {ConstrainedByDraught},
     {RestrictedInAbilityToManoeuvre},
     2,
     "ConstrainedByDraught"},
};

// Fresh vessels are built for each case. SCOPED_TRACE tags any failure with the case text, and a
// null ruling rule is turned into an empty name so that it can equal "".
TEST(ColregRules, DecisionsFollowTheFirstApplyingRule) {
    const ColregRuleBook rules;
    for (const RuleCase& c : kRuleCases) {
        SCOPED_TRACE(c.what);
        FakeEncounterVessel own;
        FakeEncounterVessel other;
        Place(c.meeting, own, other);
        Apply(c.own, own);
        Apply(c.other, other);
        const EncounterRuling ruling = rules.DecideEncounter(&own, &other);
        EXPECT_EQ(ruling.decision, c.decision);
        EXPECT_EQ(ruling.rule ? ruling.rule->GetName() : std::string(), c.rule);
    }
}

// The list order is checked name by name. The rulings above depend on it, because the first rule
// that applies decides.
TEST(ColregRules, ListHoldsTheFourteenRulesInOrder) {
    const ColregRuleBook rules;
    const char* const names[] = {"NotUnderCommand",
                                 "Overtaking",
                                 "GoodWill",
                                 "Channel Small Bound",
                                 "Channel Sailing Bound",
                                 "Channel Fishing Using",
                                 "Channel Outside Using",
                                 "HeadOn",
                                 "Crossing Equal",
                                 "SeaPlane",
                                 "PD",
                                 "Sailing",
                                 "Fishing",
                                 "ConstrainedByDraught"};
    // The size is asserted first, so the indexing loop cannot read past the end of the list.
    ASSERT_EQ(rules.GetRules().size(), std::size(names));
    for (std::size_t i = 0; i < std::size(names); ++i) {
        EXPECT_EQ(rules.GetRules()[i]->GetName(), names[i]);
    }
    // Index 8 is Crossing Equal, and its text is compared verbatim.
    EXPECT_EQ(rules.GetRules()[8]->GetText(),
              "Colreg 15: Vessels must give way to other vessels of equal class that are on the starboard "
              "side and in a crossing situation");
}

TEST(ColregRules, EvaluatePairReportsWhoGivesWay) {
    const ColregRuleBook rules;
    // Indices 7 and 8 are HeadOn and Crossing Equal, in the order checked by the previous test.
    const Colreg& headOn = *rules.GetRules()[7];
    const Colreg& crossing = *rules.GetRules()[8];
    FakeEncounterVessel own;
    FakeEncounterVessel other;
    struct PairCase {
        Meeting meeting;
        const Colreg& rule;
        // EvaluatePair gives 3 for head-on and 1 or 2 for crossing, depending on the side the
        // other comes from. It gives 0 when both vessels have each other on the port bow.
        int expected;
    } cases[] = {{Meeting::HeadOn, headOn, 3},
                 {Meeting::FromStarboard, crossing, 1},
                 {Meeting::FromPort, crossing, 2},
                 {Meeting::BothOnPort, crossing, 0}};
    for (const PairCase& c : cases) {
        // Place resets both positions each round, so the same two vessels serve every case.
        Place(c.meeting, own, other);
        EncounterView a;
        EncounterView b;
        // The first view belongs to own: in the overtaking check below, a carries own's class 2.
        ASSERT_TRUE(EncounterClassification::BuildEncounterViews(&own, &other, a, b));
        EXPECT_EQ(c.rule.EvaluatePair(a, b), c.expected);
    }
}

TEST(ColregRules, ClassifiesRelativeBearings) {
    FakeEncounterVessel own;
    FakeEncounterVessel other;
    own.At(0.0f, 0.0f, 0.0f, 5.0f);
    // Abeam to port just abaft the beam: f = -0.03 still crosses, f = -0.04 is overtaken.
    for (const auto& [cosine, expected] : {std::pair{-0.03f, 4}, std::pair{-0.04f, 3}}) {
        // This keeps the other exactly 100 m from own, with cosine as its bearing cosine from
        // own's bow. For example, at f = -0.03 it sits at x = -3 m, z ≈ 99.95 m, heading -z.
        const float across = std::sqrt(1.0f - cosine * cosine);
        other.At(100.0f * cosine, 100.0f * across, -kPi / 2.0f, 5.0f);
        EXPECT_EQ(EncounterClassification::ClassifyRelativeBearing(own, other), expected) << cosine;
    }
    // Head-on within 11.25 degrees of each other's bow line, and just outside it.
    other.At(200.0f, 200.0f * std::tan(0.19f), kPi, 5.0f);
    EXPECT_EQ(EncounterClassification::ClassifyRelativeBearing(own, other), 1);
    other.At(200.0f, 200.0f * std::tan(0.2f), kPi, 5.0f);
    EXPECT_EQ(EncounterClassification::ClassifyRelativeBearing(own, other), 4);
    // The overtaking vessel sees 2, the overtaken 3.
    EncounterView a;
    EncounterView b;
    Place(Meeting::OwnOvertaking, own, other);
    ASSERT_TRUE(EncounterClassification::BuildEncounterViews(&own, &other, a, b));
    EXPECT_EQ(a.relativeBearing, 2);
    EXPECT_EQ(b.relativeBearing, 3);
    // A null partner builds no views, and the rule book answers with decision 0.
    EXPECT_FALSE(EncounterClassification::BuildEncounterViews(&own, nullptr, a, b));
    EXPECT_EQ(ColregRuleBook().DecideEncounter(&own, nullptr).decision, 0);
}

TEST(ColregRules, Starboardness) {
    FakeEncounterVessel own;
    FakeEncounterVessel other;
    own.At(0.0f, 0.0f, 0.0f, 5.0f);
    const struct {
        float x, z;
        int expected;
    } cases[] = {{100.0f, 0.0f, 1}, {-100.0f, 0.0f, 1}, {50.0f, -50.0f, 2}, {50.0f, 50.0f, 3}};
    // All vessels share heading +x. Dead ahead and dead astern give 1, the starboard quarter-point
    // (50, -50) gives 2, and the port one (50, 50) gives 3.
    for (const auto& c : cases) {
        other.At(c.x, c.z, 0.0f, 5.0f);
        EXPECT_EQ(EncounterClassification::ComputeStarboardness(own, other), c.expected) << c.x << " " << c.z;
    }
    // A starboardness value outside the known ones maps to a fixed fallback text.
    EXPECT_STREQ(EncounterClassification::StarboardnessText(7), "Unknown Starboardness");
    EXPECT_STREQ(EncounterClassification::DecisionText(0), "Give Way");
    EXPECT_STREQ(EncounterClassification::RelativeBearingText(2), "Overtaking");
}

TEST(ColregRules, ChannelFlagOfTheWaypointSteeredFor) {
    const ColregRuleBook rules;
    FakeEncounterVessel own;
    FakeEncounterVessel other;
    Place(Meeting::FromStarboard, own, other);
    // Own is fishing and the other crosses from starboard. Only the channel flag of the other's
    // steered-for waypoint decides between Channel Fishing Using and PD.
    own.vesselClass = Fishing;
    Waypoint passed;
    Waypoint channel;
    channel.channelFlag = true;
    // The skip-first flag makes the second waypoint the one steered for.
    other.queue.waypoints = {passed, channel};
    other.queue.skipFirst = true;
    EXPECT_EQ(rules.DecideEncounter(&own, &other).rule->GetName(), "Channel Fishing Using");
    // With skipFirst still set and a single waypoint, that channel waypoint is the one skipped, so
    // the ruling falls through to PD.
    other.queue.waypoints = {channel};
    EXPECT_EQ(rules.DecideEncounter(&own, &other).rule->GetName(), "PD");
    // An empty queue yields no channel flag, and the ruling again is PD.
    other.queue.waypoints.clear();
    other.queue.skipFirst = false;
    EXPECT_EQ(rules.DecideEncounter(&own, &other).rule->GetName(), "PD");
}

}  // namespace
