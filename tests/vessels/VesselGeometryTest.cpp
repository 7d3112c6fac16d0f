#include <gtest/gtest.h>

#include <cmath>

#include "OrloMathLib/HorizontalGeometry.h"
#include "aimain/vessels/VesselGeometry.h"

namespace {

using OrloMathLib::Vec3;
using namespace HorizontalGeometry;
using namespace VesselGeometry;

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

TEST(VesselGeometry, BoxTouchesCircleInsideOrWithinReachOfAnEdge) {
    const BoxCorners box = AxisAlignedBox(0.0f, 0.0f, 10.0f, 4.0f);
    const struct {
        Vec3 centre;
        float radius;
        bool touches;
    } cases[] = {
        {{5.0f, 0.0f, 2.0f}, 0.5f, true},    // inside, no edge within reach
        {{5.0f, 0.0f, 7.0f}, 3.0f, true},    // touches the far edge
        {{5.0f, 0.0f, 7.0f}, 2.9f, false},   // just short of it
        {{13.0f, 0.0f, 8.0f}, 5.0f, true},   // reaches the corner diagonally
        {{13.0f, 0.0f, 8.0f}, 4.9f, false},  // beside the corner, out of reach
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.radius);
        EXPECT_EQ(c.touches, BoxTouchesCircle(box, c.centre, c.radius));
    }
}

}  // namespace
