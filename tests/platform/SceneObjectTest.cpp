/*
 * Checks that scene objects share one rotation convention. The constructor's yaw, SetRot,
 * RotateYPR and LookAt all report the same yaw, with forward being local +z turned to (−sin yaw,
 * 0, cos yaw). It also checks pitch and roll round trips, local and world conversions,
 * double-precision positions, and a static mesh entity's bounding boxes in the local and world
 * frames.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Core/SceneObject.h"
#include "Core/StaticMeshEntity.h"

namespace {

using OrloMathLib::Matrix;
using OrloMathLib::Vec3;
using OrloMathLib::Vec3d;

constexpr float kTol = 1e-5f;

void ExpectNear(const Vec3& expected, const Vec3& actual) {
    EXPECT_NEAR(expected.x, actual.x, kTol);
    EXPECT_NEAR(expected.y, actual.y, kTol);
    EXPECT_NEAR(expected.z, actual.z, kTol);
}

Vec3 Forward(const Core::SceneObject& object) {
    return object.Rotation().TransformDirection({0, 0, 1});
}

TEST(SceneObject, YawConventionsAgreeAcrossOperations) {
    for (const float yaw : {0.0f, 0.3f, 1.5707964f, -2.0f, 3.0f}) {
        SCOPED_TRACE(yaw);
        Core::SceneObject object("o", {}, yaw);
        ExpectNear({-std::sin(yaw), 0, std::cos(yaw)}, Forward(object));

        // A rotation about the vertical axis by −φ reports φ.
        Core::SceneObject restored;
        restored.SetRot(Matrix::RotationAxis({0, 1, 0}, -yaw));
        EXPECT_NEAR(yaw, restored.GetRotYPR().x, kTol);

        // RotateYPR adds to the reported yaw.
        restored.RotateYPR({0.25f, 0, 0});
        EXPECT_NEAR(yaw + 0.25f, restored.GetRotYPR().x, kTol);

        // LookAt a point ahead of the first object gives its yaw back.
        Core::SceneObject looker("l", {5, 0, -3});
        looker.LookAt(Vec3{5, 0, -3} + Forward(object) * 10.0f);
        // Taking the remainder by 2π brings the yaw into [−π, π], the range LookAt reports in;
        // every listed yaw already lies inside it.
        EXPECT_NEAR(std::remainder(yaw, 6.2831853f), looker.GetRotYPR().x, kTol);
    }
}

TEST(SceneObject, PitchRollAndFullRotationRoundTrip) {
    Core::SceneObject object("o", {10, 2, -4});
    object.SetRotXYZ({0.2f, 1.0f, -0.3f});  // pitch, yaw, roll
    // SetRotXYZ takes pitch, yaw and roll, but GetRotYPR reports yaw, pitch and roll, so the
    // values come back in a different order.
    ExpectNear({1.0f, 0.2f, -0.3f}, object.GetRotYPR());
    EXPECT_GT(Forward(object).y, 0.0f);  // positive pitch lifts the bow

    Core::SceneObject copy;
    copy.SetRot(object.Rotation());
    ExpectNear(object.GetRotYPR(), copy.GetRotYPR());

    const Vec3 local{3, -1, 7};
    const Vec3 world = object.LocalPosToWorld(local);
    ExpectNear(object.World().TransformPoint(local), world);
    ExpectNear(local, object.WorldPosToLocal(world));
}

TEST(SceneObject, MoveKeepsDoublePrecision) {
    Core::SceneObject object("o", {1.0e7, 0, 0.125});
    object.Move({0.001f, 0, 0});
    // Near 1e7 the spacing between floats is 1, so the float raw position loses the 0.001 step
    // while the double position keeps it; the step itself is a float, hence the cast.
    EXPECT_DOUBLE_EQ(1.0e7 + static_cast<double>(0.001f), object.GetRealPos().x);
    EXPECT_FLOAT_EQ(1.0e7f, object.GetRawPos().x);
}

TEST(StaticMeshEntity, LocalBoxFollowsFacingWorldBoxIsAxisAligned) {
    const Core::BoundingBox hull{{-5, -2, -20}, {5, 8, 20}};
    Core::StaticMeshEntity ship("ship", hull, Vec3d{100, 0, 50}, 1.5707964f);  // facing −x
    const Core::BoundingBox local = ship.GetBB(Core::MeshType::Default, true);
    ExpectNear(hull.min, local.min);
    ExpectNear(hull.max, local.max);

    const Core::BoundingBox world = ship.GetBoundingBox();
    // Facing −x turns the hull a quarter turn, so its 40 m length lies along x and its 10 m width
    // along z: 100 ± 20 and 50 ± 5.
    ExpectNear({80, -2, 45}, world.min);
    ExpectNear({120, 8, 55}, world.max);
    const Core::BoundingBox worldToo = ship.GetBB(Core::MeshType::Default, false);
    ExpectNear(world.min, worldToo.min);
}

}  // namespace
