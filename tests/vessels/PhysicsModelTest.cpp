/*
 * Checks the peak-interpolation physics model and the vessel type. The model's turn rate rises
 * linearly from a rest value to a peak at peakSpeed, then falls linearly to a value at maxSpeed.
 * The derived fields stopDistance, riseSlope and fallSlope change with the parameters, and
 * GetSpeedForTurnRate inverts the curve. The vessel type cases check hull defaults, the radius and
 * volume derived from them, and the name and text lookups of the vessel classes.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "aimain/vessels/PeakInterpolationPhysicsModel.h"
#include "aimain/vessels/VesselType.h"

namespace {

TEST(PeakInterpolationPhysicsModel, DefaultsAndDerivedFields) {
    const PeakInterpolationPhysicsModel model;
    EXPECT_FLOAT_EQ(15.0f, model.maxSpeed);
    EXPECT_FLOAT_EQ(12.0f, model.preferredSpeed);
    // stopDistance is maxSpeed squared over twice the deceleration: 15 x 15 / (2 x 0.2) = 562.5,
    // where 0.2 is the default deceleration that the SetParameters case below also shows.
    EXPECT_FLOAT_EQ(562.5f, model.stopDistance);
    // riseSlope is the peak rate 0.4 over the peak speed 1, since the rate at rest is 0.
    EXPECT_FLOAT_EQ(0.4f, model.riseSlope);
    // fallSlope is (0.3 - 0.4) / (15 - 1): the drop from the peak rate to the rate at maximum
    // speed, over the speed span after the peak.
    EXPECT_EQ(-0.0071428567f, model.fallSlope);
    EXPECT_FLOAT_EQ(0.3f, model.GetMaxTurnRate());
    // The radius is speed over turn rate at maximum speed: 15 / 0.3 = 50.
    EXPECT_FLOAT_EQ(50.0f, model.GetMaxSpeedTurnRadius());
    EXPECT_FLOAT_EQ(562.5f, model.GetStopDistance(15.0f));
    // Stop distance grows with the square of the speed: 5 x 5 / 0.4 = 62.5.
    EXPECT_FLOAT_EQ(62.5f, model.GetStopDistance(5.0f));
}

struct CurvePoint {
    float speed;
    float turnRate;
    float turnDiameter;
};

TEST(PeakInterpolationPhysicsModel, TurnRateAndDiameterAlongTheCurve) {
    const PeakInterpolationPhysicsModel model;
    // Diameters are twice speed over turn rate, so 2 x 0.5 / 0.2 = 5. At speed 8 the rate is 0.4 -
    // 7 x 0.1 / 14 = 0.35. Where the rate is zero the diameter is 100, the same figure as at
    // maximum speed.
    const CurvePoint points[] = {
        {0.0f, 0.0f, 100.0f},          // cannot turn at rest: the fixed figure
        {0.00005f, 0.0f, 100.0f},      // below the standstill threshold
        {0.5f, 0.2f, 5.0f},            // rising segment
        {1.0f, 0.4f, 5.0f},            // the peak
        {8.0f, 0.35f, 16.0f / 0.35f},  // falling segment
        {15.0f, 0.3f, 100.0f},         // maximum speed
        {20.0f, 0.3f, 100.0f},         // above maximum: limited to the maximum speed
    };
    for (const CurvePoint& point : points) {
        SCOPED_TRACE(point.speed);
        EXPECT_NEAR(point.turnRate, model.GetTurnRate(point.speed), 1e-6f);
        EXPECT_NEAR(point.turnDiameter, model.GetTurnDiameter(point.speed), 1e-3f);
    }
}

TEST(PeakInterpolationPhysicsModel, SpeedForTurnRateInvertsTheCurve) {
    const PeakInterpolationPhysicsModel model;
    EXPECT_FLOAT_EQ(8.0f, model.GetSpeedForTurnRate(0.35f));
    EXPECT_FLOAT_EQ(8.0f, model.GetSpeedForTurnRate(-0.35f));
    // The rate 0.2 also occurs on the rising segment at 0.5, yet a rate below the one at maximum
    // speed maps to maximum speed. A rate above the peak, 0.5, maps to the peak speed, and a
    // negative rate counts by its magnitude.
    EXPECT_FLOAT_EQ(15.0f, model.GetSpeedForTurnRate(0.2f));
    EXPECT_FLOAT_EQ(15.0f, model.GetSpeedForTurnRate(0.3f));
    EXPECT_FLOAT_EQ(1.0f, model.GetSpeedForTurnRate(0.5f));
    // Round trip on the falling segment.
    for (float speed = 1.5f; speed < 15.0f; speed += 1.5f) {
        EXPECT_NEAR(speed, model.GetSpeedForTurnRate(model.GetTurnRate(speed)), 1e-3f);
    }
}

TEST(PeakInterpolationPhysicsModel, SpeedForTurnRateWithAVesselThatTurnsAtRest) {
    PeakInterpolationPhysicsModel model;
    // Turns best at rest (0.6), less at the peak (0.2) and at full speed (0.1).
    model.SetParameters(-1.0f, -1.0f, -1.0f, -1.0f, 2.0f, 0.6f, 0.2f, 0.1f);
    // 0.7 exceeds every rate on this curve, the highest being 0.6 at rest, so the answer is
    // standstill.
    EXPECT_FLOAT_EQ(0.0f, model.GetSpeedForTurnRate(0.7f));
    // On the segment between rest and peak: 0.4 is halfway.
    EXPECT_FLOAT_EQ(1.0f, model.GetSpeedForTurnRate(0.4f));
    // The peak rate 0.2 maps back to the peak speed 2, within rounding.
    EXPECT_NEAR(2.0f, model.GetSpeedForTurnRate(0.2f), 1e-5f);
}

TEST(PeakInterpolationPhysicsModel, SetParametersKeepsNegativeValues) {
    PeakInterpolationPhysicsModel model;
    // Arguments of -1 keep the current value, so only maxSpeed 20, acceleration 0.5 and the peak
    // rate 0.6 change here.
    model.SetParameters(20.0f, -1.0f, 0.5f, -1.0f, -1.0f, -1.0f, 0.6f, -1.0f);
    EXPECT_FLOAT_EQ(20.0f, model.maxSpeed);
    EXPECT_FLOAT_EQ(12.0f, model.preferredSpeed);
    EXPECT_FLOAT_EQ(0.5f, model.maxAcceleration);
    EXPECT_FLOAT_EQ(0.2f, model.maxDeceleration);
    EXPECT_FLOAT_EQ(1.0f, model.peakSpeed);
    EXPECT_FLOAT_EQ(0.6f, model.turnRateAtPeak);
    // 20 x 20 / (2 x 0.2) = 1000. The slopes follow from the new peak rate over peak speed 1, and
    // from the drop to the unchanged 0.3 over the span 20 - 1 = 19.
    EXPECT_FLOAT_EQ(1000.0f, model.stopDistance);
    EXPECT_FLOAT_EQ(0.6f, model.riseSlope);
    EXPECT_FLOAT_EQ((0.3f - 0.6f) / 19.0f, model.fallSlope);

    // Zero is a value, not "keep"; the four-value form touches only the limits.
    model.SetParameters(-1.0f, 0.0f, -1.0f, 0.4f);
    // The second argument 0 set preferredSpeed to 0 and the fourth set the deceleration to 0.4, so
    // the stop distance becomes 20 x 20 / 0.8 = 500.
    EXPECT_FLOAT_EQ(0.0f, model.preferredSpeed);
    EXPECT_FLOAT_EQ(500.0f, model.stopDistance);
    EXPECT_FLOAT_EQ(0.6f, model.turnRateAtPeak);
}

TEST(VesselType, DefaultsRadiusAndClassTexts) {
    VesselType type;
    EXPECT_FLOAT_EQ(30.0f, type.GetLength());
    EXPECT_FLOAT_EQ(6.0f, type.GetWidth());
    EXPECT_FLOAT_EQ(1.1f, type.GetDraught());
    EXPECT_FLOAT_EQ(3.8f, type.GetHeight());
    // The radius is half the hull's diagonal: sqrt(15 x 15 + 3 x 3) = sqrt(234), about 15.297.
    EXPECT_NEAR(15.297f, type.GetRadius(), 1e-3f);
    EXPECT_EQ(CustomEnums::PowerDriven, type.GetVesselClass());
    EXPECT_STREQ("Power Driven", type.GetVesselClassText());
    ASSERT_NE(nullptr, dynamic_cast<PeakInterpolationPhysicsModel*>(type.GetPhysicsModel()));
    // Volume is length x width x (draught + height) = 30 x 6 x (1.1 + 3.8).
    EXPECT_FLOAT_EQ(30.0f * 6.0f * 4.9f, type.GetVolume());

    type.SetLength(8.0f);
    type.SetWidth(6.0f);
    // Half the diagonal of an 8 x 6 hull: sqrt(16 + 9) = 5.
    EXPECT_FLOAT_EQ(5.0f, type.GetRadius());

    const struct {
        int value;
        const char* name;
        const char* text;
    } classes[] = {
        {CustomEnums::SeaPlane, "SeaPlane", "Sea Plane"},
        {CustomEnums::RestrictedInAbilityToManoeuvre, "RestrictedInAbilityToManoeuvre",
         "Restricted In Ability To Manoeuvre"},
        {CustomEnums::NotUnderCommandAground, "NotUnderCommandAground", "Not Under Command : Aground"},
        {CustomEnums::NotUnderCommandAnchored, "NotUnderCommandAnchored", "Not Under Command : Anchored"},
    };
    for (const auto& c : classes) {
        EXPECT_STREQ(c.name, CustomEnums::GetVesselClassName(c.value));
        EXPECT_STREQ(c.text, CustomEnums::GetVesselClassText(c.value));
    }
    // Values outside the enumeration, both 9 and -1, yield empty strings.
    EXPECT_STREQ("", CustomEnums::GetVesselClassText(9));
    EXPECT_STREQ("", CustomEnums::GetVesselClassName(-1));
}

}  // namespace
