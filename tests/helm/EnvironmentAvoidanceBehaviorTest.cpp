// Environment avoidance: the test-point fan against the shore and nearby ships, width factor and speed cap.

#include <gtest/gtest.h>

#include <cfloat>
#include <memory>

#include "Core/CoreEngine.h"
#include "Core/NavMesh.h"
#include "aimain/vessels/VesselAgentConfigurationManager.h"
#include "aimain/vessels/helm/EnvironmentAvoidanceBehavior.h"
#include "aimain/vessels/helm/IvPPiece.h"
#include "support/FakeEnvironmentVessel.h"
#include "support/WorldFixture.h"

namespace {

constexpr float kPi = 3.1415927f;

/// Water from x -2000 to 2000 and z -2000 to 60: a straight shore 60 m to port of a vessel at the
/// origin heading +x.
const char* const kShoreMesh = "v -2000 0 -2000\nv 2000 0 -2000\nv 2000 0 60\nv -2000 0 60\nf 1 2 3 4\n";

class EnvironmentAvoidanceTest : public SeasimTest::WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        vessel.floats[VesselKey::EnvironmentAvoidanceBehaviorPriority] = 1.5f;
        vessel.maxSpeed = 10.0f;
    }
    std::unique_ptr<EnvironmentAvoidanceBehavior> Build() {
        auto behaviour = std::make_unique<EnvironmentAvoidanceBehavior>(&vessel, &vessel);
        behaviour->ComputePieces();
        return behaviour;
    }
    /// The yaw-ramp value of the behaviour at a yaw (speed 1).
    static float ValueAt(const EnvironmentAvoidanceBehavior& behaviour, float yaw) {
        for (const IvPPiece* piece : behaviour.GetPieces()) {
            if (piece != behaviour.GetSpeedCapPiece() && piece->yawLow <= yaw && yaw <= piece->yawHigh) {
                return piece->Evaluate(yaw, 1.0f);
            }
        }
        return -1.0f;
    }

    FakeEnvironmentVessel vessel;
};

TEST_F(EnvironmentAvoidanceTest, OpenWaterIsNeutralInYaw) {
    auto behaviour = Build();
    ASSERT_EQ(behaviour->GetTestPoints().size(), 21u);
    EXPECT_EQ(behaviour->GetStraightAheadIndex(), 10u);
    // One piece before, between and after the 21 test points, and the speed-cap piece.
    EXPECT_EQ(behaviour->GetPieces().size(), 23u);
    for (const TestPoint* testPoint : behaviour->GetTestPoints()) {
        EXPECT_EQ(testPoint->freeDistance, FLT_MAX);
        EXPECT_FLOAT_EQ(behaviour->TestPointUtility(*testPoint), 1.0f);
    }
    for (float yaw : {-3.0f, -1.0f, 0.0f, 1.5f, 3.1f}) {
        EXPECT_FLOAT_EQ(ValueAt(*behaviour, yaw), 1.0f) << yaw;
    }
    EXPECT_FLOAT_EQ(behaviour->GetPriority(), 1.5f);
    EXPECT_FLOAT_EQ(behaviour->GetWidthFactor(), 1.0f);
}

TEST_F(EnvironmentAvoidanceTest, TestPointsBehindTheShoreAreWorthNothing) {
    auto mesh = Core::NavMesh::LoadObjText(kShoreMesh, "shore.obj");
    ASSERT_NE(mesh, nullptr);
    vessel.mesh = mesh.get();
    vessel.length = 40.0f;
    vessel.width = 30.0f;  // the fan reaches 90 m to port at width factor 1
    auto behaviour = Build();
    EXPECT_EQ(behaviour->GetClosestShore(), -1.0f);
    EXPECT_GT(behaviour->GetLineCount(), 0);
    const auto& points = behaviour->GetTestPoints();
    // The port beam test point (angle 1.6) lies beyond the shore; the starboard beam one is free.
    EXPECT_EQ(points[18]->freeDistance, -1.0f);
    EXPECT_FLOAT_EQ(behaviour->TestPointUtility(*points[18]), 0.0f);
    EXPECT_FLOAT_EQ(behaviour->TestPointUtility(*points[2]), 1.0f);
    EXPECT_LT(ValueAt(*behaviour, kPi / 2.0f), 0.5f);
    EXPECT_FLOAT_EQ(ValueAt(*behaviour, -kPi / 2.0f), 1.0f);
    // Heading for the shore, it is met straight ahead.
    vessel.SetYaw(kPi / 2.0f);
    behaviour->UpdatePieces();
    EXPECT_NEAR(behaviour->GetStraightAhead(), 60.0f, 1e-3f);
}

TEST_F(EnvironmentAvoidanceTest, ALongHullCountsTheShoreWhereItsBowWouldSwing) {
    // The shore 60 m to port. A 180 m hull turning 0.75 rad to port would put its bow (90 m from its
    // middle) over it, though its side stays 46 m off: in narrow water that heading is worth little,
    // straight on and the same turn to starboard everything. A 30 m hull has the room either way.
    auto mesh = Core::NavMesh::LoadObjText(kShoreMesh, "shore.obj");
    ASSERT_NE(mesh, nullptr);
    vessel.mesh = mesh.get();
    vessel.freeWidth = 100.0f;
    for (const float length : {180.0f, 30.0f}) {
        SCOPED_TRACE(length);
        vessel.length = length;
        vessel.width = 28.0f;
        auto behaviour = Build();
        EXPECT_FLOAT_EQ(ValueAt(*behaviour, 0.0f), 1.0f);
        EXPECT_FLOAT_EQ(ValueAt(*behaviour, -0.75f), 1.0f);
        if (length > 100.0f) {
            EXPECT_LT(ValueAt(*behaviour, 0.75f), 0.5f);
        } else {
            EXPECT_FLOAT_EQ(ValueAt(*behaviour, 0.75f), 1.0f);
        }
    }
}

TEST_F(EnvironmentAvoidanceTest, NarrowWaterRaisesThePriorityAndTheSpeedCapFollowsEveryUpdate) {
    // Room wanted: max(10 * 50 * 0.5, 4 * 30, 100) = 250 m; the path asks 75 m ahead over 120 m.
    vessel.freeWidth = 100.0f;
    auto behaviour = Build();
    EXPECT_FLOAT_EQ(vessel.askedOffset, 75.0f);
    EXPECT_FLOAT_EQ(vessel.askedLookAhead, 120.0f);
    EXPECT_FLOAT_EQ(behaviour->GetWidthFactor(), 0.4f);
    EXPECT_FLOAT_EQ(behaviour->GetPriority(), 2.0f);
    // Rebuilt in narrow water, the fan has no speed-cap piece.
    behaviour->ComputePieces();
    EXPECT_EQ(behaviour->GetSpeedCapPiece(), nullptr);
    const auto topSpeeds = [&] {
        float top = 0.0f;
        for (const IvPPiece* piece : behaviour->GetPieces()) {
            EXPECT_FLOAT_EQ(piece->speedHigh, behaviour->GetPieces().front()->speedHigh);
            top = piece->speedHigh;
        }
        return top;
    };
    EXPECT_FLOAT_EQ(topSpeeds(), 4.0f);
    vessel.freeWidth = 20.0f;
    behaviour->UpdatePieces();
    EXPECT_FLOAT_EQ(topSpeeds(), 2.0f);  // never below a fifth of the top speed
    vessel.freeWidth = 200.0f;
    behaviour->UpdatePieces();
    EXPECT_FLOAT_EQ(topSpeeds(), 8.0f);
    EXPECT_FLOAT_EQ(behaviour->GetPriority(), 1.5f);

    // Built in wide water the fan gets the speed-cap piece, which starts where the fan ends.
    vessel.freeWidth = 150.0f;
    auto wide = Build();
    ASSERT_NE(wide->GetSpeedCapPiece(), nullptr);
    EXPECT_FLOAT_EQ(wide->GetSpeedCapPiece()->speedLow, 6.0f);
    EXPECT_FLOAT_EQ(wide->GetSpeedCapPiece()->Evaluate(0.0f, 8.0f), -1.0f);
    EXPECT_FLOAT_EQ(wide->GetPieces().front()->speedHigh, 6.0f);
}

TEST_F(EnvironmentAvoidanceTest, TheShoreStraightAheadNarrowsTheNextUpdate) {
    auto mesh = Core::NavMesh::LoadObjText(kShoreMesh, "shore.obj");
    vessel.mesh = mesh.get();
    vessel.SetYaw(kPi / 2.0f);
    vessel.freeWidth = 1000.0f;
    auto behaviour = Build();
    EXPECT_FLOAT_EQ(behaviour->GetWidthFactor(), 1.0f);
    // 60 m to the shore ahead: half of it, 30 m, of the 250 m wanted.
    behaviour->UpdatePieces();
    EXPECT_FLOAT_EQ(behaviour->GetWidthFactor(), 30.0f / 250.0f);
}

TEST_F(EnvironmentAvoidanceTest, ShipsAndBuoysNearbyButNotItselfAreObstacles) {
    CoreHarbor::Ship* own = AddShip("own", {0.0, 0.0, 0.0}, 0.0f, 30.0f, 6.0f);
    AddShip("other", {0.0, 0.0, -40.0}, 0.0f, 30.0f, 6.0f);
    AddShip("far", {900.0, 0.0, 0.0}, 0.0f, 30.0f, 6.0f);
    vessel.object = own;
    auto behaviour = Build();
    EXPECT_EQ(behaviour->GetDynamicObstacleCount(), 1u);
    EXPECT_LT(behaviour->GetClosestVessel(), 40.0f);
    EXPECT_EQ(behaviour->GetClosestShore(), FLT_MAX);
    vessel.hasCommandHandler = false;
    behaviour->UpdatePieces();
    EXPECT_EQ(behaviour->GetDynamicObstacleCount(), 0u);
    EXPECT_EQ(behaviour->GetClosestVessel(), FLT_MAX);
}

TEST_F(EnvironmentAvoidanceTest, DescriptionPrintsFarDistancesAsMinusTwo) {
    auto behaviour = Build();
    const std::string text = behaviour->GetDescription();
    EXPECT_NE(text.find("(cov "), std::string::npos);
    EXPECT_NE(
        text.find("\n     0 dynamic obstacles, 0 lines in total,\n     closest shore dist -2.0, closest "
                  "vessel dist -2.0\n     width factor 1.00, straight ahead "),
        std::string::npos);
}

}  // namespace
