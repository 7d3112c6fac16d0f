#include <gtest/gtest.h>

#include <cmath>

#include "aimain/vessels/VesselGeometry.h"

namespace {

using OrloMathLib::Vec3;
using namespace VesselGeometry;

TEST(VesselGeometry, WrapAngleBringsAnglesIntoOneTurn) {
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
    }
}

TEST(VesselGeometry, HeadingSideAndSignedAngleAgree) {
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
}

TEST(VesselGeometry, BoxLayoutOverlapAndCornerDistance) {
    const Vec3 heading = HeadingOfYaw(kHalfPi);  // towards +z
    const BoxCorners hull = LayOutBox(Vec3{0, 0, 0}, heading, SideOf(heading), 15.0f, 15.0f, 3.0f);
    // Fore-port corner: 15 ahead (+z), 3 to port (-x).
    EXPECT_NEAR(-3.0f, hull[0].x, 1e-5f);
    EXPECT_NEAR(15.0f, hull[0].z, 1e-5f);
    EXPECT_NEAR(3.0f, hull[2].x, 1e-5f);
    EXPECT_NEAR(-15.0f, hull[2].z, 1e-5f);

    const BoxCorners touching = AxisAlignedBox(3.0f, -1.0f, 10.0f, 1.0f);
    const BoxCorners apart = AxisAlignedBox(3.5f, -1.0f, 10.0f, 1.0f);
    EXPECT_TRUE(BoxesOverlap(hull, touching));
    EXPECT_FALSE(BoxesOverlap(hull, apart));
    EXPECT_TRUE(BoxesOverlap(hull, Shifted(apart, Vec3{-1.0f, 0, 0})));
    EXPECT_NEAR(0.5f, SmallestCornerDistance(hull, Shifted(AxisAlignedBox(3.5f, 15.0f, 4.0f, 16.0f), Vec3{})),
                1e-5f);

    // A rotated box whose corner pokes into the gap between axis projections still separates.
    const Vec3 diagonal = HeadingOfYaw(kPi / 4.0f);
    const BoxCorners tilted = LayOutBox(Vec3{10, 0, 10}, diagonal, SideOf(diagonal), 1.0f, 1.0f, 1.0f);
    EXPECT_FALSE(BoxesOverlap(tilted, AxisAlignedBox(8.0f, 8.0f, 8.7f, 8.7f)));
    EXPECT_TRUE(BoxesOverlap(tilted, AxisAlignedBox(8.0f, 8.0f, 9.6f, 9.6f)));
}

}  // namespace
