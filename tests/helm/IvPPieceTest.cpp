/*
 * Checks IvPPiece, a box over yaw change and speed carrying a linear utility: the overlap test and
 * its tolerance, where ArgMax lands, combining two pieces into their intersection with a weighted
 * sum of functions, ramps, area and the bounds IsValid accepts. It also checks the illegal piece
 * and how a behaviour's AddPiece and AddLinearPiece place pieces, including splitting or shifting
 * yaw intervals that leave [-pi, pi].
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <vector>

#include "OrloMathLib/HorizontalGeometry.h"
#include "aimain/vessels/helm/IllegalActionIvPPiece.h"
#include "aimain/vessels/helm/IvPPiece.h"
#include "support/FakeHelmVessel.h"
#include "support/FixedPiecesBehavior.h"

namespace {

using HorizontalGeometry::kPi;
using HorizontalGeometry::kTwoPi;

// Flat zero utility, so only the bounds of the box matter.
IvPPiece Box(float yawLow, float yawHigh, float speedLow, float speedHigh) {
    return IvPPiece(yawLow, yawHigh, speedLow, speedHigh, 0.0f, 0.0f, 0.0f);
}

TEST(IvPPiece, IntersectsOnlyWhenTheOverlapIsWiderThanTheTolerance) {
    struct Case {
        const char* what;
        IvPPiece other;
        bool expected;
    };
    const IvPPiece unit = Box(0.0f, 1.0f, 0.0f, 1.0f);
    // The tolerance lies between 5e-7 and 1e-4: touching boxes and overlaps of 5e-7 do not
    // intersect, an overlap of 1e-4 does.
    const std::vector<Case> cases = {
        {"inside", Box(0.2f, 0.8f, 0.2f, 0.8f), true},
        {"overlapping corner", Box(0.5f, 2.0f, 0.5f, 2.0f), true},
        {"touching in yaw", Box(1.0f, 2.0f, 0.0f, 1.0f), false},
        {"touching in speed", Box(0.0f, 1.0f, 1.0f, 2.0f), false},
        {"yaw overlap below tolerance", Box(1.0f - 5e-7f, 2.0f, 0.0f, 1.0f), false},
        {"yaw overlap just above tolerance", Box(1.0f - 1e-4f, 2.0f, 0.0f, 1.0f), true},
        {"apart", Box(-2.0f, -1.0f, 0.0f, 1.0f), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.expected, IvPPiece::Intersects(unit, c.other)) << c.what;
        // Run both ways round to show the test is symmetric.
        EXPECT_EQ(c.expected, IvPPiece::Intersects(c.other, unit)) << c.what << " (swapped)";
    }
}

TEST(IvPPiece, ArgMaxTakesTheBoundTheSlopePointsToAndTheMiddleWhenFlat) {
    struct Case {
        float yawSlope, speedSlope, yaw, speed;
    };
    // A positive slope takes the high bound and a negative one the low; zero or a slope as small
    // as 5e-7 counts as flat and takes the middle, yaw 0 and speed 6; each axis is decided on its
    // own.
    const std::vector<Case> cases = {
        {1.0f, 1.0f, 0.5f, 10.0f},   {-1.0f, -1.0f, -0.5f, 2.0f}, {0.0f, 0.0f, 0.0f, 6.0f},
        {5e-7f, -5e-7f, 0.0f, 6.0f}, {-2.0f, 0.0f, -0.5f, 6.0f},
    };
    for (const Case& c : cases) {
        const IvPPiece piece(-0.5f, 0.5f, 2.0f, 10.0f, c.yawSlope, c.speedSlope, 0.25f);
        const HelmAction best = piece.ArgMax();
        EXPECT_FLOAT_EQ(c.yaw, best.yawChange) << c.yawSlope;
        EXPECT_FLOAT_EQ(c.speed, best.speed) << c.speedSlope;
        // The score ArgMax reports is the piece's own value at the chosen point.
        EXPECT_FLOAT_EQ(piece.Evaluate(c.yaw, c.speed), best.score);
    }
}

TEST(IvPPiece, CombiningIntersectsTheBoxesAndAddsTheWeightedFunction) {
    const IvPPiece combined(-1.0f, 1.0f, 0.0f, 10.0f, 0.5f, 0.1f, 1.0f);
    const IvPPiece piece(0.0f, 2.0f, 5.0f, 20.0f, 1.0f, -1.0f, 2.0f);
    // The weight applies to the second piece only: yaw slope 0.5 + 2 * 1 = 2.5, speed slope 0.1 +
    // 2 * -1 = -1.9, offset 1 + 2 * 2 = 5; the bounds are the overlap [0, 1] by [5, 10].
    const IvPPiece result(combined, piece, 2.0f);
    EXPECT_FLOAT_EQ(0.0f, result.yawLow);
    EXPECT_FLOAT_EQ(1.0f, result.yawHigh);
    EXPECT_FLOAT_EQ(5.0f, result.speedLow);
    EXPECT_FLOAT_EQ(10.0f, result.speedHigh);
    EXPECT_FLOAT_EQ(2.5f, result.yawSlope);
    EXPECT_FLOAT_EQ(-1.9f, result.speedSlope);
    EXPECT_FLOAT_EQ(5.0f, result.offset);
}

TEST(IvPPiece, RampAreaAndValidity) {
    IvPPiece piece(-1.0f, 1.0f, 0.0f, 10.0f, 3.0f, 3.0f, 3.0f);
    // The ramp runs 0.2 at yawLow to 0.6 at yawHigh and clears the speed slope, so speed 7 or 0
    // makes no difference.
    piece.SetYawRamp(0.2f, 0.6f);
    EXPECT_FLOAT_EQ(0.0f, piece.speedSlope);
    EXPECT_FLOAT_EQ(0.2f, piece.Evaluate(-1.0f, 7.0f));
    EXPECT_FLOAT_EQ(0.6f, piece.Evaluate(1.0f, 0.0f));
    // Area is the box alone, 2 rad by 10 in speed, with no weight from the utility.
    EXPECT_FLOAT_EQ(20.0f, piece.Area());

    EXPECT_TRUE(piece.IsValid());
    // Valid yaw lies within [-pi, pi] and yawLow must be below yawHigh (equal or reversed fails);
    // speed 100 passes while 100.5 fails.
    EXPECT_TRUE(Box(-kPi, kPi, 0.0f, 100.0f).IsValid());
    EXPECT_FALSE(Box(-kPi - 0.01f, 0.0f, 0.0f, 1.0f).IsValid());
    EXPECT_FALSE(Box(0.0f, 1.0f, 0.0f, 100.5f).IsValid());
    EXPECT_FALSE(Box(0.5f, 0.5f, 0.0f, 1.0f).IsValid());
    EXPECT_FALSE(Box(1.0f, 0.5f, 0.0f, 1.0f).IsValid());

    // NeutralPiece is 0.5 anywhere and spans the whole yaw circle by speeds up to 100.
    EXPECT_FLOAT_EQ(0.5f, NeutralPiece.Evaluate(2.0f, 50.0f));
    EXPECT_FLOAT_EQ(2.0f * kPi * 100.0f, NeutralPiece.Area());
}

TEST(IvPPiece, IllegalPieceCarriesTheLowestUtility) {
    const IllegalActionIvPPiece illegal(-kPi, kPi, 0.0f, 0.1f);
    // -FLT_MAX regardless of the point inside the box.
    EXPECT_EQ(-FLT_MAX, illegal.Evaluate(0.0f, 0.05f));
    EXPECT_FLOAT_EQ(0.1f, illegal.speedHigh);
}

// Pieces a behaviour holds, as (yawLow, yawHigh, value at the low yaw) at speed 0.
struct YawSpan {
    // valueAtLow is read at speed 0, so the speed slope drops out of it.
    float low, high, valueAtLow;
};

// Adds one piece over speeds 0..10 to a behaviour whose builder does nothing, and returns each
// stored piece's yaw span; every part must keep the slope of the whole interval (rise over width),
// so a split piece stays on one line.
std::vector<YawSpan> AddPieceAndRead(float yawLow, float yawHigh, float value, float yawRise) {
    FakeHelmVessel vessel;
    FixedPiecesBehavior behavior(&vessel, [](Behavior&) {});
    // A speed rise of 1 over a speed width of 10 gives the 0.1 speed slope checked below.
    behavior.AddPiece(yawLow, yawHigh, 0.0f, 10.0f, value, yawRise, 1.0f);
    std::vector<YawSpan> spans;
    for (const IvPPiece* piece : behavior.GetPieces()) {
        EXPECT_FLOAT_EQ(0.1f, piece->speedSlope);
        EXPECT_FLOAT_EQ(piece->yawSlope, yawRise / (yawHigh - yawLow));
        spans.push_back({piece->yawLow, piece->yawHigh, piece->Evaluate(piece->yawLow, 0.0f)});
    }
    return spans;
}

TEST(IvPPiece, AddPieceWrapsTheYawIntervalAroundTheCircle) {
    const float slope = 1.0f / 2.0f;  // rise 1 over a width of 2
    struct Case {
        const char* what;
        float yawLow, yawHigh;
        std::vector<YawSpan> expected;
    };
    // Example across -pi: [-4, -2] splits into [-pi, -2], starting at 0.3 + 0.5 * (4 - pi), and
    // [-4 + 2pi, pi], starting at 0.3; an interval wholly outside [-pi, pi] is shifted by 2pi in
    // one piece.
    const std::vector<Case> cases = {
        {"inside", -1.0f, 1.0f, {{-1.0f, 1.0f, 0.3f}}},
        {"across -pi",
         -4.0f,
         -2.0f,
         {{-kPi, -2.0f, 0.3f + slope * (-kPi + 4.0f)}, {-4.0f + kTwoPi, kPi, 0.3f}}},
        {"across +pi", 2.0f, 4.0f, {{2.0f, kPi, 0.3f}, {-kPi, 4.0f - kTwoPi, 0.3f + slope * (kPi - 2.0f)}}},
        {"below -pi", -5.5f, -3.5f, {{-5.5f + kTwoPi, -3.5f + kTwoPi, 0.3f}}},
        {"above +pi", 3.5f, 5.5f, {{3.5f - kTwoPi, 5.5f - kTwoPi, 0.3f}}},
    };
    for (const Case& c : cases) {
        const std::vector<YawSpan> spans = AddPieceAndRead(c.yawLow, c.yawHigh, 0.3f, 1.0f);
        ASSERT_EQ(c.expected.size(), spans.size()) << c.what;
        for (std::size_t i = 0; i < spans.size(); ++i) {
            EXPECT_NEAR(c.expected[i].low, spans[i].low, 1e-5f) << c.what << " piece " << i;
            EXPECT_NEAR(c.expected[i].high, spans[i].high, 1e-5f) << c.what << " piece " << i;
            EXPECT_NEAR(c.expected[i].valueAtLow, spans[i].valueAtLow, 1e-5f) << c.what << " piece " << i;
        }
    }
}

TEST(IvPPiece, AddLinearPieceMatchesTheValueAtTheLowCorner) {
    FakeHelmVessel vessel;
    FixedPiecesBehavior behavior(&vessel, [](Behavior&) {});
    behavior.AddLinearPiece(0.5f, 1.5f, 2.0f, 4.0f, 0.3f, -0.2f, 0.9f);
    ASSERT_EQ(1u, behavior.GetPieces().size());
    EXPECT_FLOAT_EQ(0.9f, behavior.GetPieces()[0]->Evaluate(0.5f, 2.0f));
    // At the high corner the slopes act per unit: 0.3 over one unit of yaw, -0.2 over two units of
    // speed.
    EXPECT_FLOAT_EQ(0.9f + 0.3f - 0.4f, behavior.GetPieces()[0]->Evaluate(1.5f, 4.0f));
}

TEST(IvPPiece, AddPieceWithoutWidthHasNoSlope) {
    FakeHelmVessel vessel;
    FixedPiecesBehavior behavior(&vessel, [](Behavior&) {});
    // With zero width in both axes the rises 0.3 and 0.1 are dropped and only the value remains.
    behavior.AddPiece(0.7f, 0.7f, 3.0f, 3.0f, 0.4f, 0.3f, 0.1f);
    ASSERT_EQ(1u, behavior.GetPieces().size());
    EXPECT_EQ(0.0f, behavior.GetPieces()[0]->yawSlope);
    EXPECT_EQ(0.0f, behavior.GetPieces()[0]->speedSlope);
    EXPECT_FLOAT_EQ(0.4f, behavior.GetPieces()[0]->offset);
}

}  // namespace
