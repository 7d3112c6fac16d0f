// The encounter table: creation, decisions and behaviours, re-evaluation, resolution and removal.

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <typeinfo>

#include "Core/EngineClock.h"
#include "CustomEnums/VesselClass.h"
#include "OrloMathLib/HorizontalGeometry.h"
#include "aimain/vessels/VesselAgentConfigurationManager.h"
#include "aimain/vessels/colreg/ColregRuleBook.h"
#include "aimain/vessels/colreg/CrossingColregBehavior.h"
#include "aimain/vessels/colreg/Encounter.h"
#include "aimain/vessels/colreg/EncounterTable.h"
#include "aimain/vessels/colreg/HeadOnColregBehavior.h"
#include "aimain/vessels/colreg/StandOnColregBehavior.h"
#include "aimain/vessels/colreg/UglyHackColregBehavior.h"
#include "aimain/vessels/helm/IvPPiece.h"
#include "support/FakeEncounterVessel.h"

namespace {

constexpr float kPi = 3.1415927f;

class EncounterTableTest : public ::testing::Test {
protected:
    void SetUp() override {
        Core::EngineClock::SetMode(Core::EngineClock::Mode::Simulated);
        Core::EngineClock::ResetSimulated();
    }
    /// Runs the clock on and sails both vessels.
    void Pass(float seconds) {
        own.Sail(seconds);
        other.Sail(seconds);
        Core::EngineClock::Advance(seconds);
    }
    const std::vector<std::unique_ptr<Behavior>>& Behaviours(const FakeEncounterVessel& vessel) const {
        return vessel.helm->GetBehaviours();
    }
    /// Both participants give way, each with that relative bearing class.
    static void ExpectBothGiveWay(const Encounter& encounter, int relativeBearing) {
        for (const Participant* participant : {encounter.first.get(), encounter.second.get()}) {
            EXPECT_EQ(participant->decision, EncounterDecision::GiveWay);
            EXPECT_EQ(participant->relativeBearing, relativeBearing);
        }
    }

    ColregRuleBook rules;
    EncounterTable table{rules};
    FakeEncounterVessel own;
    FakeEncounterVessel other;
};

TEST_F(EncounterTableTest, PredictsTheMeetingOfTwoHulls) {
    // 30 m hulls 200 m apart closing at 16 m/s: the bows meet after 170 m.
    own.At(0.0f, 0.0f, 0.0f, 8.0f);
    other.At(200.0f, 0.0f, kPi, 8.0f);
    const auto prediction = EncounterGeometry::PredictCollision(own, other);
    ASSERT_TRUE(prediction.hit);
    EXPECT_NEAR(prediction.timeToCollision, 170.0f / 16.0f, 1e-3f);
    // Where the swept hull will be: own's hull moved by its own velocity times that time.
    EXPECT_NEAR(EncounterGeometry::CentreOf(prediction.collisionArea).x, 8.0f * 170.0f / 16.0f, 1e-2f);
    // Side by side at the same velocity, or passing 50 m apart: no collision.
    other.At(0.0f, 50.0f, 0.0f, 8.0f);
    EXPECT_FALSE(EncounterGeometry::PredictCollision(own, other).hit);
    other.At(200.0f, 50.0f, kPi, 8.0f);
    EXPECT_FALSE(EncounterGeometry::PredictCollision(own, other).hit);
}

TEST_F(EncounterTableTest, CrossingFromStarboardGivesWayWithCrossingPiecesAndTheOtherStandsOn) {
    own.At(0.0f, 0.0f, 0.0f, 10.0f);
    other.At(100.0f, -100.0f, kPi / 2.0f, 10.0f);
    table.RefreshPair(&own, &other);
    ASSERT_EQ(table.GetEncounters().size(), 1u);
    const Encounter& encounter = *table.GetEncounters()[0];
    EXPECT_EQ(encounter.first->decision, EncounterDecision::GiveWay);
    EXPECT_EQ(encounter.second->decision, EncounterDecision::StandOn);
    EXPECT_EQ(encounter.rule->GetName(), "Crossing Equal");
    ASSERT_EQ(Behaviours(own).size(), 1u);
    EXPECT_NE(dynamic_cast<CrossingColregBehavior*>(Behaviours(own)[0].get()), nullptr);
    ASSERT_EQ(Behaviours(other).size(), 1u);
    EXPECT_NE(dynamic_cast<StandOnColregBehavior*>(Behaviours(other)[0].get()), nullptr);
    EXPECT_NE(Behaviours(own)[0]->GetDescription().find("\nColreg 15: "), std::string::npos);

    std::vector<EncounterVessel*> partners;
    table.GetPartners(&own, partners);
    EXPECT_EQ(partners, std::vector<EncounterVessel*>{&other});
    EXPECT_EQ(table.DescribeEncountersOf(&own).rfind("\nGive Way Time ", 0), 0u);
    EXPECT_NE(table.DescribeEncountersOf(&own).find(" Does still exist"), std::string::npos);
}

TEST_F(EncounterTableTest, CrossingGiveWayPassesUnderTheSternWhicheverSideTheOtherComesFrom) {
    // Alone on the helm the crossing pieces pick a turn to starboard (negative yaw), away from a track
    // that would cross ahead of the other vessel.
    for (const float side : {-1.0f, 1.0f}) {
        SCOPED_TRACE(side);
        FakeEncounterVessel giveWay;
        FakeEncounterVessel standOn;
        giveWay.At(0.0f, 0.0f, 0.0f, 10.0f);
        standOn.At(100.0f, 100.0f * side, -side * kPi / 2.0f, 10.0f);
        giveWay.vesselClass = CustomEnums::PowerDriven;
        standOn.vesselClass =
            CustomEnums::Sailing;  // so that the power-driven vessel gives way on either side
        EncounterTable crossing(rules);
        crossing.RefreshPair(&giveWay, &standOn);
        ASSERT_EQ(giveWay.helm->GetBehaviours().size(), 1u);
        ASSERT_NE(dynamic_cast<CrossingColregBehavior*>(giveWay.helm->GetBehaviours()[0].get()), nullptr);
        giveWay.helm->Solve();
        EXPECT_LT(giveWay.helm->GetAction().yawChange, -0.3f);
    }
}

TEST_F(EncounterTableTest, OverlappingHullsBothGiveWayWithHeadOnPiecesAroundTheOtherHull) {
    own.At(0.0f, 0.0f, 0.0f, 2.0f);
    other.At(10.0f, 3.0f, 0.5f, 2.0f);
    table.RefreshPair(&own, &other);
    ASSERT_EQ(table.GetEncounters().size(), 1u);
    const Encounter& encounter = *table.GetEncounters()[0];
    ExpectBothGiveWay(encounter, RelativeBearingClass::Unknown);
    EXPECT_EQ(encounter.rule, nullptr);
    ASSERT_EQ(Behaviours(own).size(), 1u);
    auto* headOn = dynamic_cast<HeadOnColregBehavior*>(Behaviours(own)[0].get());
    ASSERT_NE(headOn, nullptr);
    headOn->UpdatePieces();
    // The other hull's sector (widened) scores 0.1 at speed; the description names no rule.
    const float bearing =
        HorizontalGeometry::RelativeBearing(own.position, own.forward, own.side, other.position);
    bool covered = false;
    for (const IvPPiece* piece : headOn->GetPieces()) {
        if (piece->ContainsStrictly(bearing, 1.0f)) {
            covered = true;
            EXPECT_NEAR(piece->Evaluate(bearing, 1.0f), 0.1f, 1e-5f);
        }
    }
    EXPECT_TRUE(covered);
    EXPECT_EQ(headOn->GetDescription().find("\nColreg"), std::string::npos);
}

TEST_F(EncounterTableTest, HullsThatTouchDuringAnEncounterBothKeepClearOfEachOther) {
    // A crossing in which own stands on; then the hulls touch all the same.
    own.At(0.0f, 0.0f, 0.0f, 10.0f);
    other.At(100.0f, 100.0f, -kPi / 2.0f, 10.0f);
    table.RefreshPair(&other, &own);
    ASSERT_EQ(table.GetEncounters().size(), 1u);
    ASSERT_NE(dynamic_cast<StandOnColregBehavior*>(Behaviours(own)[0].get()), nullptr);
    Core::EngineClock::Advance(2.0);
    own.At(100.0f, 0.0f, 0.0f, 1.0f);
    other.At(110.0f, 5.0f, -kPi / 2.0f, 1.0f);
    table.RefreshPair(&other, &own);
    ASSERT_EQ(table.GetEncounters().size(), 1u);
    const Encounter& encounter = *table.GetEncounters()[0];
    ExpectBothGiveWay(encounter, RelativeBearingClass::Unknown);
    // The standing-on behaviour is finished; a head-on one keeps own clear of the other hull.
    own.helm->RemoveFinishedBehaviours();
    ASSERT_EQ(Behaviours(own).size(), 1u);
    EXPECT_NE(dynamic_cast<HeadOnColregBehavior*>(Behaviours(own)[0].get()), nullptr);
}

TEST_F(EncounterTableTest, StartsOnlyInRangeOnACollisionCourseAndLivesUntilTwiceTheRange) {
    // Reach: both halves of 30 m plus 8^2 / (2 * 0.2) = 190 m between the centres, plus 16 m/s closing
    // for the least warning time of 20 s (turning 30 degrees at 0.3 rad/s takes only 1.75 s): 510 m.
    own.At(0.0f, 0.0f, 0.0f, 8.0f);
    other.At(515.0f, 0.0f, kPi, 8.0f);
    table.RefreshPair(&own, &other);
    EXPECT_TRUE(table.GetEncounters().empty());
    other.At(505.0f, 0.0f, kPi, 8.0f);
    table.RefreshPair(&own, &other);
    EXPECT_EQ(table.GetEncounters().size(), 1u);
    table.RemoveEncountersOf(&own);
    own.helm->RemoveFinishedBehaviours();
    other.helm->RemoveFinishedBehaviours();
    other.At(150.0f, 40.0f, kPi, 8.0f);  // in range, passing clear
    table.RefreshPair(&own, &other);
    EXPECT_TRUE(table.GetEncounters().empty());
    other.At(150.0f, 0.0f, kPi, 8.0f);
    table.RefreshPair(&own, &other);
    ASSERT_EQ(table.GetEncounters().size(), 1u);

    // The other turned away, own following at the same speed (no closing, 190 m reach): kept while
    // within twice the range...
    Core::EngineClock::Advance(2.0);
    other.At(370.0f, 0.0f, 0.0f, 8.0f);
    table.RefreshPair(&own, &other);
    ASSERT_EQ(table.GetEncounters().size(), 1u);
    EXPECT_FALSE(table.GetEncounters()[0]->collisionStillPredicted);
    // ... and ends beyond it, its behaviours finished and switched off.
    other.At(385.0f, 0.0f, 0.0f, 8.0f);
    table.RefreshPair(&own, &other);
    EXPECT_TRUE(table.GetEncounters().empty());
    ASSERT_EQ(Behaviours(own).size(), 1u);
    EXPECT_TRUE(Behaviours(own)[0]->IsFinished());
    EXPECT_FALSE(Behaviours(own)[0]->IsEnabled());
    own.helm->RemoveFinishedBehaviours();
    EXPECT_TRUE(Behaviours(own).empty());
}

TEST_F(EncounterTableTest, LongHullsMeetingSlowlyStartBeforeTheyTouch) {
    // Two 180 m ships at 3 m/s head-on, 120 m between the bows: their hulls are within the braking
    // distance (22.5 m) plus the warning distance (6 m/s for 20 s), though their centres are farther
    // apart than either one's half length plus those.
    own.length = other.length = 180.0f;
    own.At(0.0f, 0.0f, 0.0f, 3.0f);
    other.At(300.0f, 0.0f, kPi, 3.0f);
    table.RefreshPair(&own, &other);
    EXPECT_EQ(table.GetEncounters().size(), 1u);
}

TEST_F(EncounterTableTest, AGiveWayVesselWithTheOtherDeadAsternUsesHeadOnPieces) {
    // The idle vessel astern is not under command: own gives way, seeing it as overtaken (3).
    own.At(0.0f, 0.0f, 0.0f, 2.0f);
    other.At(-100.0f, 0.0f, 0.0f, 6.0f);
    other.idle = true;
    own.maxDeceleration = other.maxDeceleration = 0.1f;
    table.RefreshPair(&own, &other);
    ASSERT_EQ(table.GetEncounters().size(), 1u);
    EXPECT_EQ(table.GetEncounters()[0]->first->relativeBearing, RelativeBearingClass::Overtaken);
    EXPECT_EQ(table.GetEncounters()[0]->first->decision, EncounterDecision::GiveWay);
    ASSERT_EQ(Behaviours(own).size(), 1u);
    EXPECT_NE(dynamic_cast<HeadOnColregBehavior*>(Behaviours(own)[0].get()), nullptr);
}

TEST_F(EncounterTableTest, TwoVesselsThatEachSeeTheOtherAbaftTheBeamBothGiveWay) {
    // A small vessel on a long hull's quarter, its own heading leaving the long hull's centre abaft
    // its beam, its hull sweeping into the long hull's after part: each is overtaken in its own eyes.
    own.length = 180.0f;
    own.width = 28.0f;
    own.At(0.0f, 0.0f, 0.0f, 2.0f);
    other.At(-80.0f, 30.0f, -2.1f, 1.0f);
    table.RefreshPair(&other, &own);
    ASSERT_EQ(table.GetEncounters().size(), 1u);
    const Encounter& encounter = *table.GetEncounters()[0];
    ExpectBothGiveWay(encounter, RelativeBearingClass::Overtaken);
    ASSERT_EQ(Behaviours(own).size(), 1u);
    EXPECT_NE(dynamic_cast<HeadOnColregBehavior*>(Behaviours(own)[0].get()), nullptr);
}

TEST_F(EncounterTableTest, AGiveWayVesselInANarrowChannelKeepsItsLaneAndSlowsOrWaitsOutside) {
    // A 180 m ship at 10 m/s along +x meets the other vessel; both have the given waypoints queued.
    // Returns the ship's action alone on its helm (it must give way).
    const auto giveWay = [this](const std::vector<Waypoint>& shipWay, const std::vector<Waypoint>& metWay,
                                float x, float z, float yaw, float speed, float shipZ = 0.0f) {
        FakeEncounterVessel ship;
        FakeEncounterVessel met;
        ship.length = 180.0f;
        ship.width = 28.0f;
        ship.At(0.0f, shipZ, 0.0f, 10.0f);
        ship.queue.waypoints = shipWay;
        met.queue.waypoints = metWay;
        met.At(x, z, yaw, speed);
        EncounterTable meeting(rules);
        meeting.RefreshPair(&ship, &met);
        EXPECT_EQ(meeting.GetEncounters().size(), 1u);
        if (meeting.GetEncounters().size() == 1u) {
            EXPECT_EQ(meeting.GetEncounters()[0]->first->decision, EncounterDecision::GiveWay);
        }
        ship.helm->Solve();
        return ship.helm->GetAction();
    };
    // A channel waypoint 200 m ahead whose cross-section is that wide.
    const auto lane = [](float width) {
        Waypoint waypoint;
        waypoint.gate = {{200.0f, 0.0f, -0.5f * width}, {200.0f, 0.0f, 0.5f * width}};
        waypoint.targetPoint = {200.0f, 0.0f, -0.25f * width};
        waypoint.channelFlag = true;
        return waypoint;
    };
    // In a 160 m channel it cannot turn out of the way, so it holds its heading (its path keeps it in
    // its lane) and slows to the speed that still steers (a quarter of its preferred 12 m/s); in a
    // 1,000 m channel it turns as at sea.
    const struct {
        const char* name;
        float x, z, yaw, speed;
    } others[] = {
        {"head-on", 300.0f, 0.0f, kPi, 6.0f},
        {"crossing from starboard", 150.0f, -150.0f, kPi / 2.0f, 10.0f},
        {"overtaking", 300.0f, 0.0f, 0.0f, 2.0f},
    };
    for (const auto& o : others) {
        for (const float width : {160.0f, 1000.0f}) {
            SCOPED_TRACE(std::string(o.name) + " in " + std::to_string(width));
            const HelmAction action = giveWay({lane(width)}, {lane(width)}, o.x, o.z, o.yaw, o.speed);
            if (width < 4.0f * 180.0f) {
                EXPECT_NEAR(action.yawChange, 0.0f, 0.05f);
                EXPECT_LE(action.speed, 3.0f);
            } else {
                EXPECT_GT(std::fabs(action.yawChange), 0.3f);
            }
        }
    }
    // In its lane, met by a vessel coming down that lane (which will not leave it: the player's, or one
    // on the wrong side), it eases over to port, towards the other lane, still slowly.
    for (const float z : {-40.0f, -55.0f}) {
        SCOPED_TRACE(z);
        const HelmAction easing = giveWay({lane(160.0f)}, {lane(160.0f)}, 300.0f, z, kPi, 6.0f, -40.0f);
        EXPECT_GE(easing.yawChange, 0.1f);
        EXPECT_LE(easing.yawChange, 0.5f);
        EXPECT_LE(easing.speed, 3.0f);
    }
    // Still outside, with the narrow channel one waypoint ahead: it waits at the mouth.
    Waypoint approach;
    approach.gate = {{100.0f, 0.0f, -500.0f}, {100.0f, 0.0f, 500.0f}};
    approach.targetPoint = {100.0f, 0.0f, 0.0f};
    const HelmAction waiting = giveWay({approach, lane(160.0f)}, {lane(160.0f)}, 300.0f, 0.0f, kPi, 6.0f);
    EXPECT_NEAR(waiting.yawChange, 0.0f, 0.05f);
    EXPECT_LE(waiting.speed, 0.5f);
}

TEST_F(EncounterTableTest, StandOnSwitchesToStoppingInCloseQuarters) {
    own.At(0.0f, 0.0f, 0.0f, 10.0f);
    other.At(100.0f, -100.0f, kPi / 2.0f, 10.0f);
    table.RefreshPair(&own, &other);
    auto* standOn = dynamic_cast<StandOnColregBehavior*>(Behaviours(other)[0].get());
    ASSERT_NE(standOn, nullptr);
    const auto bestSpeed = [&] {
        other.helm->Solve();
        return other.helm->GetAction().speed;
    };
    EXPECT_GT(bestSpeed(), 5.0f);  // keeps course and speed
    EXPECT_FALSE(standOn->IsCloseQuarters());
    // Neither gives way: once the time to collision predicted at each refresh has run out on the
    // collision stopwatch, the stand-on vessel stops.
    for (int i = 0; i < 8 && !standOn->IsCloseQuarters(); ++i) {
        Pass(1.0f);
        table.RefreshPair(&own, &other);
        other.helm->Solve();
    }
    ASSERT_TRUE(standOn->IsCloseQuarters());
    EXPECT_TRUE(table.GetEncounters()[0]->closeQuarters);
    EXPECT_LT(bestSpeed(), 0.5f + 1e-4f);
    EXPECT_NE(standOn->GetDescription().find(" CQ!"), std::string::npos);
}

TEST_F(EncounterTableTest, AStandOnVesselBeingOvertakenKeepsGoingInCloseQuarters) {
    own.At(0.0f, 0.0f, 0.0f, 3.0f);
    other.At(-150.0f, 0.0f, 0.0f, 9.0f);
    table.RefreshPair(&own, &other);
    ASSERT_EQ(table.GetEncounters().size(), 1u);
    auto* standOn = dynamic_cast<StandOnColregBehavior*>(Behaviours(own)[0].get());
    ASSERT_NE(standOn, nullptr);
    // Neither turns: the predicted time runs out on the collision stopwatch, and the overtaken vessel
    // still holds its speed.
    for (int i = 0; i < 20; ++i) {
        Pass(1.0f);
        table.RefreshPair(&own, &other);
        own.helm->Solve();
    }
    EXPECT_TRUE(table.GetEncounters()[0]->collisionStillPredicted);
    EXPECT_FALSE(standOn->IsCloseQuarters());
    EXPECT_GT(own.helm->GetAction().speed, 1.0f);
}

TEST_F(EncounterTableTest, GiveWaySectorsLeaveRoomForTheOwnHull) {
    // The same small vessel 60 m ahead: a long, wide give-way vessel keeps further out than a small one.
    const auto starboardEdge = [this](float ownLength, float ownWidth) {
        FakeEncounterVessel giveWay;
        FakeEncounterVessel ahead;
        giveWay.At(0.0f, 0.0f, 0.0f, 5.0f);
        giveWay.length = ownLength;
        giveWay.width = ownWidth;
        ahead.At(60.0f, 0.0f, kPi, 5.0f);
        ahead.length = 10.0f;
        EncounterTable headOn(rules);
        headOn.RefreshPair(&giveWay, &ahead);
        EXPECT_EQ(giveWay.helm->GetBehaviours().size(), 1u);
        if (giveWay.helm->GetBehaviours().empty()) {
            return 0.0f;
        }
        Behavior& behaviour = *giveWay.helm->GetBehaviours()[0];
        behaviour.UpdatePieces();
        return behaviour.GetPieces().front()->yawHigh;  // the free piece from -pi to the sector's start
    };
    const float small = starboardEdge(2.0f, 1.0f);
    const float large = starboardEdge(100.0f, 20.0f);
    EXPECT_LT(large, small - 0.15f);
    // Grown by 10 + 10 m, the near corners of the 10 x 6 m hull lie 35 m ahead and 23 m abeam.
    EXPECT_LT(large, -std::atan(23.0f / 35.0f) - 0.25f + 1e-3f);
}

TEST_F(EncounterTableTest, ThePlayerVesselAddsOneStandOnBehaviourAndVesselsWithoutHelmStillGetDecisions) {
    own.At(0.0f, 0.0f, 0.0f, 8.0f);
    other.At(150.0f, 0.0f, kPi, 8.0f);
    other.player = true;
    other.helm.reset();
    table.RefreshPair(&own, &other);
    ASSERT_EQ(table.GetEncounters().size(), 1u);
    ASSERT_EQ(Behaviours(own).size(), 2u);
    EXPECT_NE(dynamic_cast<HeadOnColregBehavior*>(Behaviours(own)[0].get()), nullptr);
    EXPECT_NE(dynamic_cast<UglyHackColregBehavior*>(Behaviours(own)[1].get()), nullptr);
    EXPECT_EQ(table.GetEncounters()[0]->second->decision, EncounterDecision::GiveWay);
    EXPECT_TRUE(table.GetEncounters()[0]->second->behaviours.empty());

    // The configuration can keep COLREG behaviours out of a helm that exists.
    FakeEncounterVessel third;
    third.At(300.0f, 0.0f, kPi, 8.0f);
    third.bools[VesselKey::HasColregBehaviors] = false;
    own.At(160.0f, 0.0f, 0.0f, 8.0f);
    table.RefreshPair(&third, &own);
    ASSERT_NE(table.Find(&own, &third), nullptr);
    EXPECT_EQ(table.Find(&own, &third)->first->decision, EncounterDecision::GiveWay);
    EXPECT_TRUE(third.helm->GetBehaviours().empty());
}

TEST_F(EncounterTableTest, AStandOnVesselKeepsClearOfAVesselThatTakesNoAvoidingAction) {
    // Own stands on (the other crosses from its port side) and holds on only while the other will keep
    // out of the way; against one that takes no action it keeps clear with the crossing pieces.
    struct Case {
        const char* other;
        bool otherHasHelm;
        bool otherHasColregBehaviours;
        bool otherIsPlayer;
        bool ownKeepsClear;
    };
    const Case cases[] = {
        {"keeps clear", true, true, false, false},
        {"without COLREG behaviours", true, false, false, true},
        {"without helm", false, true, false, true},
        {"the player's", false, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.other);
        FakeEncounterVessel standOn;
        FakeEncounterVessel crossing;
        standOn.At(0.0f, 0.0f, 0.0f, 10.0f);
        crossing.At(100.0f, 100.0f, -kPi / 2.0f, 10.0f);
        if (!c.otherHasHelm) {
            crossing.helm.reset();
        }
        crossing.bools[VesselKey::HasColregBehaviors] = c.otherHasColregBehaviours;
        crossing.player = c.otherIsPlayer;
        EncounterTable encounters(rules);
        encounters.RefreshPair(&crossing, &standOn);
        ASSERT_EQ(encounters.GetEncounters().size(), 1u);
        EXPECT_EQ(encounters.GetEncounters()[0]->second->decision, EncounterDecision::StandOn);
        const auto& behaviours = standOn.helm->GetBehaviours();
        ASSERT_EQ(behaviours.size(), c.otherIsPlayer ? 2u : 1u);
        EXPECT_EQ(dynamic_cast<CrossingColregBehavior*>(behaviours[0].get()) != nullptr, c.ownKeepsClear);
        EXPECT_EQ(typeid(*behaviours[0]) == typeid(StandOnColregBehavior), !c.ownKeepsClear);
        if (c.ownKeepsClear) {
            standOn.helm->Solve();
            EXPECT_LT(standOn.helm->GetAction().yawChange, -0.2f);  // to starboard, under its stern
        }
    }
}

TEST_F(EncounterTableTest, CommandedPairsHaveNoEncounter) {
    own.At(0.0f, 0.0f, 0.0f, 8.0f);
    other.At(150.0f, 0.0f, kPi, 8.0f);
    own.commandTarget = other.GetVesselObject();
    table.RefreshPair(&own, &other);
    EXPECT_TRUE(table.GetEncounters().empty());
}

TEST_F(EncounterTableTest, RemovingAVesselEndsItsEncountersAndItsBehavioursGoWithIt) {
    auto doomed = std::make_unique<FakeEncounterVessel>();
    own.At(0.0f, 0.0f, 0.0f, 8.0f);
    doomed->At(150.0f, 0.0f, kPi, 0.0f);
    other.At(150.0f, 150.0f, -kPi / 2.0f, 8.0f);
    table.RefreshPair(doomed.get(), &own);
    table.RefreshPair(&other, doomed.get());
    ASSERT_EQ(table.GetEncounters().size(), 2u);
    ASSERT_EQ(Behaviours(own).size(), 1u);

    // As the vessel main does: the encounters go first, then the vessel with its helm.
    table.RemoveEncountersOf(doomed.get());
    doomed.reset();
    EXPECT_TRUE(table.GetEncounters().empty());
    std::vector<EncounterVessel*> partners;
    table.GetPartners(&own, partners);
    EXPECT_TRUE(partners.empty());
    for (FakeEncounterVessel* vessel : {&own, &other}) {
        ASSERT_EQ(Behaviours(*vessel).size(), 1u);
        EXPECT_EQ(static_cast<ColregBehavior*>(Behaviours(*vessel)[0].get())->GetParticipant(), nullptr);
        // The finished behaviour keeps its last pieces and is dropped at the next preparation.
        vessel->helm->Solve();
        vessel->helm->RemoveFinishedBehaviours();
        EXPECT_TRUE(Behaviours(*vessel).empty());
    }
}

TEST_F(EncounterTableTest, AHelmThatGoesFirstLeavesNothingBehindInTheTable) {
    own.At(0.0f, 0.0f, 0.0f, 8.0f);
    other.At(150.0f, 0.0f, kPi, 8.0f);
    table.RefreshPair(&own, &other);
    own.helm.reset();
    EXPECT_TRUE(table.GetEncounters()[0]->first->behaviours.empty());
    table.RemoveEncountersOf(&own);
    EXPECT_TRUE(table.GetEncounters().empty());
}

TEST_F(EncounterTableTest, TheSweepFindsWhatTheWalkOverEveryPairFinds) {
    // Two identical fleets in a 6 km square: one refreshed by the table's sweep, one pair by pair.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> place(0.0f, 6000.0f);
    std::uniform_real_distribution<float> heading(-kPi, kPi);
    std::uniform_real_distribution<float> speed(0.0f, 12.0f);
    std::vector<std::unique_ptr<FakeEncounterVessel>> swept;
    std::vector<std::unique_ptr<FakeEncounterVessel>> walked;
    for (int i = 0; i < 120; ++i) {
        const float x = place(random);
        const float z = place(random);
        const float yaw = heading(random);
        const float v = speed(random);
        for (auto* fleet : {&swept, &walked}) {
            fleet->push_back(std::make_unique<FakeEncounterVessel>());
            fleet->back()->At(x, z, yaw, v);
            fleet->back()->length = 20.0f + static_cast<float>(i % 7) * 25.0f;
        }
    }
    EncounterTable sweptTable(rules);
    EncounterTable walkedTable(rules);
    std::vector<EncounterVessel*> sweptList;
    for (const auto& vessel : swept) {
        sweptList.push_back(vessel.get());
    }
    std::size_t total = 0;
    for (int round = 0; round < 12; ++round) {
        sweptTable.Refresh(sweptList);
        for (std::size_t i = 0; i < walked.size(); ++i) {
            for (std::size_t j = 0; j < i; ++j) {
                walkedTable.RefreshPair(walked[i].get(), walked[j].get());
            }
        }
        ASSERT_EQ(sweptTable.GetEncounters().size(), walkedTable.GetEncounters().size()) << round;
        for (std::size_t e = 0; e < sweptTable.GetEncounters().size(); ++e) {
            const Encounter& a = *sweptTable.GetEncounters()[e];
            const Encounter& b = *walkedTable.GetEncounters()[e];
            const auto indexIn = [](const auto& fleet, const EncounterVessel* vessel) {
                for (std::size_t i = 0; i < fleet.size(); ++i) {
                    if (fleet[i].get() == vessel) {
                        return i;
                    }
                }
                return fleet.size();
            };
            EXPECT_EQ(indexIn(swept, a.first->agent), indexIn(walked, b.first->agent));
            EXPECT_EQ(indexIn(swept, a.second->agent), indexIn(walked, b.second->agent));
            EXPECT_EQ(a.first->decision, b.first->decision);
            EXPECT_EQ(a.rule, b.rule);
        }
        total += sweptTable.GetEncounters().size();
        EXPECT_LT(sweptTable.GetPairsExamined(), swept.size() * (swept.size() - 1) / 20);
        for (std::size_t i = 0; i < swept.size(); ++i) {
            swept[i]->Sail(5.0f);
            walked[i]->Sail(5.0f);
        }
        Core::EngineClock::Advance(5.0);
    }
    EXPECT_GT(total, 0u);
}

}  // namespace
