#include <gtest/gtest.h>

#include <cmath>

#include "OrloMathLib/HorizontalGeometry.h"

namespace {

using OrloMathLib::Vec3;
using namespace HorizontalGeometry;

TEST(HorizontalGeometry, WrappingBringsAnglesIntoOneTurn) {
    const struct {
        float angle;
        float wrapped;
    } cases[] = {
        {0.0f, 0.0f},
        {1.0f, 1.0f},
        {-1.0f, -1.0f},
        {kPi + 0.5f, -kPi + 0.5f},
        {-kPi - 0.5f, kPi - 0.5f},
        {3.0f * kTwoPi + 0.25f, 0.25f},
        {-3.0f * kTwoPi - 0.25f, -0.25f},
        // 20 degrees across the +-180 line: -170 - 170 = -340 becomes +20.
        {(-170.0f - 170.0f) * kPi / 180.0f, 20.0f * kPi / 180.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.angle);
        EXPECT_NEAR(c.wrapped, WrapAngle(c.angle), 1e-5f);
        // One turn is enough for differences of wrapped angles (less than a turn outside).
        if (std::fabs(c.angle) < kPi + kTwoPi) {
            EXPECT_NEAR(c.wrapped, WrapByOneTurn(c.angle), 1e-5f);
        }
    }
    // The single step leaves the ends of the range alone.
    EXPECT_EQ(-kPi, WrapByOneTurn(-kPi));
    EXPECT_EQ(kPi, WrapByOneTurn(kPi));
}

TEST(HorizontalGeometry, HeadingSideAndAnglesAgree) {
    // Yaw 0 heads along +x; its side (port) is +z; increasing yaw turns towards the side.
    const Vec3 heading = HeadingOfYaw(0.0f);
    const Vec3 side = SideOf(heading);
    EXPECT_NEAR(1.0f, heading.x, 1e-6f);
    EXPECT_NEAR(1.0f, side.z, 1e-6f);
    EXPECT_NEAR(1.0f, HeadingOfYaw(kHalfPi).z, 1e-6f);
    EXPECT_NEAR(kHalfPi, SignedAngle(heading, side, Vec3{0, 0, 1}), 1e-6f);
    EXPECT_NEAR(-kHalfPi, SignedAngle(heading, side, Vec3{0, 0, -1}), 1e-6f);
    // A dot product rounded past one gives zero, not NaN.
    EXPECT_EQ(0.0f, SignedAngle(Vec3{1.0000001f, 0, 0}, side, Vec3{1, 0, 0}));

    // Bearings of points seen from (10, 5, 10) heading +x: heights and distance do not matter.
    const Vec3 position{10.0f, 5.0f, 10.0f};
    EXPECT_NEAR(0.0f, RelativeBearing(position, heading, side, Vec3{50.0f, -3.0f, 10.0f}), 1e-6f);
    EXPECT_NEAR(kHalfPi, RelativeBearing(position, heading, side, Vec3{10.0f, 0.0f, 400.0f}), 1e-6f);
    EXPECT_NEAR(-3.0f * kPi / 4.0f, RelativeBearing(position, heading, side, Vec3{0.0f, 0.0f, 0.0f}), 1e-5f);
    EXPECT_NEAR(5.0f, HorizontalDistance(Vec3{0.0f, 7.0f, 0.0f}, Vec3{3.0f, -2.0f, 4.0f}), 1e-6f);
}

TEST(HorizontalGeometry, ClosestPointAndDistanceToASegment) {
    const Vec3 a{0.0f, 2.0f, 0.0f};
    const Vec3 b{10.0f, 4.0f, 0.0f};
    const struct {
        Vec3 point;
        Vec3 closest;  // its height follows the segment
        float distance;
    } cases[] = {
        {{5.0f, 0.0f, 3.0f}, {5.0f, 3.0f, 0.0f}, 3.0f},     // beside the middle
        {{-4.0f, 9.0f, 3.0f}, {0.0f, 2.0f, 0.0f}, 5.0f},    // before the start
        {{13.0f, 0.0f, -4.0f}, {10.0f, 4.0f, 0.0f}, 5.0f},  // past the end
        {{2.0f, 0.0f, 0.0f}, {2.0f, 2.4f, 0.0f}, 0.0f},     // on it, seen from above
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.point.x);
        const Vec3 closest = ClosestPointOnSegment(c.point, a, b);
        EXPECT_NEAR(c.closest.x, closest.x, 1e-5f);
        EXPECT_NEAR(c.closest.y, closest.y, 1e-5f);
        EXPECT_NEAR(c.closest.z, closest.z, 1e-5f);
        EXPECT_NEAR(c.distance, DistanceToSegment(c.point, a, b), 1e-5f);
    }
    // A segment without length is its start.
    EXPECT_NEAR(5.0f, DistanceToSegment(Vec3{3.0f, 0.0f, 4.0f}, Vec3{}, Vec3{}), 1e-6f);
    EXPECT_EQ(0.0f, ClosestParameter(Vec3{3.0f, 0.0f, 4.0f}, Vec3{}, Vec3{}));
}

TEST(HorizontalGeometry, RayCrossesASegmentOnlyAheadAndBetweenItsEnds) {
    const Vec3 origin{0.0f, 0.0f, 0.0f};
    const Vec3 a{10.0f, 0.0f, -5.0f};
    const Vec3 b{10.0f, 0.0f, 5.0f};
    const struct {
        Vec3 direction;
        bool crosses;
        float x, z, parameter;
    } cases[] = {
        {{1.0f, 0.0f, 0.0f}, true, 10.0f, 0.0f, 10.0f},
        {{2.0f, 0.0f, 1.0f}, true, 10.0f, 5.0f, 5.0f},   // through an end; the parameter in direction units
        {{1.0f, 0.0f, 1.0f}, false, 0.0f, 0.0f, 0.0f},   // passes beyond the end
        {{-1.0f, 0.0f, 0.0f}, false, 0.0f, 0.0f, 0.0f},  // the segment is behind
        {{0.0f, 0.0f, 1.0f}, false, 0.0f, 0.0f, 0.0f},   // parallel
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.direction.z);
        Vec3 crossing{-1.0f, -1.0f, -1.0f};
        float parameter = -1.0f;
        ASSERT_EQ(c.crosses, RayCrossesSegment(origin, c.direction, a, b, crossing, parameter));
        if (c.crosses) {
            EXPECT_NEAR(c.x, crossing.x, 1e-5f);
            EXPECT_EQ(0.0f, crossing.y);
            EXPECT_NEAR(c.z, crossing.z, 1e-5f);
            EXPECT_NEAR(c.parameter, parameter, 1e-5f);
        }
    }
}

}  // namespace
